#pragma once
// Whether this test process runs under a user-mode emulator (qemu-user, as the arm64 suite does
// on an amd64 host), for the few tests whose system calls the emulator does not translate
// faithfully: they skip there, saying why, and run everywhere else.

namespace brim::test {

// True when the kernel runs this process as another program than the one it started: qemu-user
// answers /proc/self/exe with the guest's program but leaves the per-thread link alone.
bool UnderEmulation();

}  // namespace brim::test
