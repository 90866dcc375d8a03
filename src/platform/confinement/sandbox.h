#pragma once
// The door's confinement, once start-up has read its files and opened its line and console
// socket: every capability given up (capabilities.h), no new privileges (no set-user-ID
// program gives it more), Landlock (its folder, the console socket's folder and the few system
// files the platform reads; no TCP bind or connect), and the system call allow-list
// (syscall_filter.h). Each layer is put on where the kernel has it; a missing one is
// reported, and the door runs on as before without it.

#include <string>
#include <vector>

namespace brim {

struct SandboxPlan {
  std::string folder;        // the door's folder: its files are read, written and replaced
  std::string socketFolder;  // the console socket's folder, "" without one: removed at the end
  int consoleListener = -1;  // the console socket's listener: watchers are accepted on it
  std::string syslogSocket = "/dev/log";  // where refused system calls are named
  bool standardErrorIsCaller = false;     // then refused calls are never named there
};

struct Confinement {
  bool syscallFilter = false;
  std::vector<std::string> missing;   // a line for each layer that is not on, and why
  std::vector<std::string> warnings;  // what the door will fail at, now confined
  std::vector<std::string> notes;     // where refused system calls are named, when not syslog
};

// Confines the calling process (one thread) for the rest of its life; there is no way back.
Confinement ConfineProcess(const SandboxPlan& plan);

}  // namespace brim
