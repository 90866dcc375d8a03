#pragma once
// The last steps of a forked child that runs a built program.

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace brim::test {

// Gives the program to come descriptor fd as descriptor `as`, open across the exec (a caller's
// socket a BBS hands a door).
inline void HandDown(int fd, int as) {
  dup2(fd, as);
  fcntl(as, F_SETFD, 0);
}

// Runs argv[0] (a path) with argv; a child whose program cannot run ends with 127.
[[noreturn]] inline void ExecOrExit(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

}  // namespace brim::test
