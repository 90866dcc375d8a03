#pragma once
// A seccomp allow-list: after start-up the door may make the calls of its machine's table
// (syscall_table.h) and no other. The dangerous ones end the process; a call that is not on
// the table fails with EPERM and is named once (refused_calls.h). Sockets are made for AF_UNIX
// alone (syslog), listen fails, and accept works on the console socket's listener only.

#include <string>

namespace brim {

struct FilterPlan {
  int consoleListener = -1;  // the console socket's listening descriptor, -1 without one
  std::string ident = "brimquil";
  std::string syslogSocket = "/dev/log";
  bool standardErrorIsCaller = false;
};

struct FilterResult {
  std::string why;   // "" when the filter is on, else why not
  std::string note;  // a line for the sysop beside it (where refused calls are named)
};

// Installs the filter on every thread of the process; needs no new privileges set first. A
// filter is built for x86-64, arm64 and 32-bit arm; on any other machine why says there is
// none. A call of another system call table (i386 or x32 on x86-64) ends the process.
FilterResult InstallSyscallFilter(const FilterPlan& plan);

}  // namespace brim
