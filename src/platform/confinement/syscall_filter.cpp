// The filter is a BPF program: a call from another system call table (i386 calls on x86-64,
// x32 numbers) ends the process, as does each number of the deny list; the rest is allowed.
// The numbers come from this machine's <sys/syscall.h>, so each build has its own table.

#include "platform/confinement/syscall_filter.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/sanitizer_build.h"

namespace brim {

namespace {

#if defined(__x86_64__)
constexpr uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__i386__)
constexpr uint32_t kArch = AUDIT_ARCH_I386;
#elif defined(__aarch64__)
constexpr uint32_t kArch = AUDIT_ARCH_AARCH64;
#elif defined(__arm__) && !defined(__ARMEB__)
constexpr uint32_t kArch = AUDIT_ARCH_ARM;
#else
constexpr uint32_t kArch = 0;  // no filter is built for this machine
#endif

// What a running door never calls. A sanitizer build keeps exec and ptrace: its leak check
// stops the process's threads with ptrace, and its reports start a symbolizer (which Landlock
// still refuses to run).
const std::vector<long>& DeniedCalls() {
  static const std::vector<long> calls = [] {
    std::vector<long> c;
    if (!kSanitizerBuild) {
      // Running another program: the way from a hijacked door to a shell.
      c.insert(c.end(), {SYS_execve, SYS_execveat, SYS_ptrace});
    }
    // Other processes' memory and descriptors.
    c.insert(c.end(), {SYS_process_vm_readv, SYS_process_vm_writev, SYS_pidfd_getfd});
    // The shape of the file system, which Landlock relies on.
    c.insert(c.end(), {SYS_mount, SYS_umount2, SYS_pivot_root, SYS_chroot, SYS_fsopen, SYS_fsconfig,
                       SYS_fsmount, SYS_fspick, SYS_move_mount, SYS_open_tree, SYS_mount_setattr,
                       SYS_swapon, SYS_swapoff});
#ifdef SYS_umount
    c.push_back(SYS_umount);
#endif
    // New namespaces, where many attacks on the kernel begin.
    c.insert(c.end(), {SYS_unshare, SYS_setns});
    // The kernel's keyring.
    c.insert(c.end(), {SYS_add_key, SYS_request_key, SYS_keyctl});
    // The kernel itself: modules, a new kernel, a reboot.
    c.insert(c.end(), {SYS_init_module, SYS_finit_module, SYS_delete_module, SYS_kexec_load,
                       SYS_kexec_file_load, SYS_reboot});
    // Kernel interfaces the door has no use for, and attacks on the kernel do.
    c.insert(c.end(), {SYS_bpf, SYS_perf_event_open, SYS_userfaultfd, SYS_io_uring_setup,
                       SYS_io_uring_enter, SYS_io_uring_register});
    return c;
  }();
  return calls;
}

sock_filter Statement(uint16_t code, uint32_t k) {
  return sock_filter{code, 0, 0, k};
}

sock_filter JumpIfEqual(uint32_t k, uint8_t ifTrue, uint8_t ifFalse) {
  return sock_filter{BPF_JMP | BPF_JEQ | BPF_K, ifTrue, ifFalse, k};
}

// A run of at most this many numbers is checked one by one; a longer one is split in two.
constexpr size_t kLeafRun = 4;

// The checks for the sorted numbers [from, to): a search tree of comparisons, so a call that is
// allowed passes a handful of them rather than the whole list (the kernel also runs the filter
// for every number once when it is installed, to learn which calls it always allows). Jumps to
// the kill at the end are listed in toKill, to be filled in once its place is known.
void EmitChecks(const std::vector<uint32_t>& calls, size_t from, size_t to,
                std::vector<sock_filter>& program, std::vector<size_t>& toKill) {
  if (to - from <= kLeafRun) {
    for (size_t i = from; i < to; ++i) {
      toKill.push_back(program.size());
      program.push_back(JumpIfEqual(calls[i], 0, 0));
    }
    program.push_back(Statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    return;
  }
  const size_t middle = from + (to - from) / 2;
  const size_t split = program.size();
  program.push_back(sock_filter{BPF_JMP | BPF_JGE | BPF_K, 0, 0, calls[middle]});
  EmitChecks(calls, from, middle, program, toKill);
  assert(program.size() - split - 1 <= 255);  // a jump's reach
  program[split].jt = static_cast<uint8_t>(program.size() - split - 1);
  EmitChecks(calls, middle, to, program, toKill);
}

std::vector<sock_filter> Program() {
  std::vector<sock_filter> program;
  const auto kill = Statement(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS);
  program.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
  program.push_back(JumpIfEqual(kArch, 1, 0));
  program.push_back(kill);
  program.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  std::vector<size_t> toKill;
#ifdef __x86_64__
  toKill.push_back(program.size());
  program.push_back(sock_filter{BPF_JMP | BPF_JGE | BPF_K, 0, 0, __X32_SYSCALL_BIT});  // x32
#endif
  std::vector<uint32_t> calls(DeniedCalls().begin(), DeniedCalls().end());
  std::sort(calls.begin(), calls.end());
  calls.erase(std::unique(calls.begin(), calls.end()), calls.end());
  EmitChecks(calls, 0, calls.size(), program, toKill);
  const size_t killAt = program.size();
  program.push_back(kill);
  assert(killAt - toKill.front() <= 255);  // a jump's reach
  for (size_t at : toKill) program[at].jt = static_cast<uint8_t>(killAt - at - 1);
  return program;
}

}  // namespace

std::string InstallSyscallFilter() {
  if (kArch == 0) return "no system call filter is built for this machine";
  std::vector<sock_filter> program = Program();
  sock_fprog fprog{static_cast<unsigned short>(program.size()), program.data()};
  if (syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &fprog) == 0) {
    return "";
  }
  return std::string("cannot install the system call filter: ") + std::strerror(errno);
}

}  // namespace brim
