// The least a door can do, as the mark for the door's start-up and memory: a C++ program that
// takes the caller's socket as the door does (--comm=socket:N, default 3), sends the caller one
// byte, and stays until the caller hangs up. The benchmarks build it the way the programs are
// built (compiler, flags, link mode), so what the door costs above it is the door's own.

#include <sys/socket.h>
#include <unistd.h>

#include <string>

int main(int argc, char** argv) {
  int fd = 3;
  const std::string option = "--comm=socket:";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with(option)) fd = std::stoi(arg.substr(option.size()));
  }
  if (send(fd, "*", 1, MSG_NOSIGNAL) != 1) return 1;
  char byte;
  while (read(fd, &byte, 1) > 0) {
  }
  return 0;
}
