#pragma once
// A seccomp filter that ends the process on the calls a running door never makes (exec, tracing
// and other processes' memory, mounts, namespaces, the kernel's keyring and modules, and the
// kernel interfaces that attacks on the kernel favour), and allows everything else. A deny list:
// the door keeps working on every libc and kernel, and what it refuses is the short list of
// what an intruder in the door would reach for first.

#include <string>

namespace brim {

// Installs the filter on every thread of the process; needs no new privileges set first. ""
// when done, else why not. A filter is built for the system call tables of x86-64, i386, arm64
// and 32-bit arm; on any other machine this says there is none.
std::string InstallSyscallFilter();

}  // namespace brim
