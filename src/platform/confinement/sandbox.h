#pragma once
// The door's confinement, once start-up has read its files and opened its line and console
// socket: no new privileges (no set-user-ID program gives it more), Landlock (its folder, the
// console socket's folder and the few system files the platform reads; no TCP bind or
// connect), and the system call filter (syscall_filter.h). Each layer is put on where the
// kernel has it; a missing one is reported, and the door runs on as before without it.

#include <string>
#include <vector>

namespace brim {

struct SandboxPlan {
  std::string folder;        // the door's folder: its files are read, written and replaced
  std::string socketFolder;  // the console socket's folder, "" without one: removed at the end
};

struct Confinement {
  bool syscallFilter = false;
  std::vector<std::string> missing;  // a line for each layer that is not on, and why
};

// Confines the calling process (one thread) for the rest of its life; there is no way back.
Confinement ConfineProcess(const SandboxPlan& plan);

}  // namespace brim
