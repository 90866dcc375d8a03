// The calls were found by tracing the real doors of the test suite after they confine
// themselves (visits with a post, the sysop's keys, a watcher attached, each way a visit ends)
// and by reading the code of the other paths (a filter hit, chat, sound, an outage wait) down
// to the C library calls they make. What the C library may call for the same work on
// another version (statx beside newfstatat, ppoll beside poll, the 64-bit time calls of 32-bit
// arm) is allowed with it. Calls that are not here fail with EPERM and are named once in
// syslog, so a C library that starts to use a new call degrades with a clear line.
//
// The numbers come from this machine's <sys/syscall.h>; each machine's table is compiled only
// there.

#include "platform/confinement/syscall_table.h"

#include <linux/audit.h>
#include <sys/syscall.h>

#include <algorithm>
#include <cassert>

#include "platform/sanitizer_build.h"

namespace brim {

namespace {

constexpr Verdict A = Verdict::kAllow;
constexpr Verdict K = Verdict::kKill;
constexpr Verdict kUnix = Verdict::kUnixOnly;
constexpr Verdict kConsole = Verdict::kConsoleOnly;
constexpr Verdict kNo = Verdict::kRefuse;

// What a running door never calls and an intruder reaches for first, on every machine:
// running another program, other processes' memory and descriptors, the shape of the file
// system that Landlock relies on, new namespaces, the kernel's keyring, modules, a new
// kernel, a reboot, and the kernel interfaces that attacks on the kernel favour.
std::vector<SyscallRule> Killed() {
  std::vector<SyscallRule> rules = {
      {SYS_execve, K},
      {SYS_execveat, K},
      {SYS_ptrace, K},
      {SYS_process_vm_readv, K},
      {SYS_process_vm_writev, K},
      {SYS_pidfd_getfd, K},
      {SYS_mount, K},
      {SYS_umount2, K},
      {SYS_pivot_root, K},
      {SYS_chroot, K},
      {SYS_fsopen, K},
      {SYS_fsconfig, K},
      {SYS_fsmount, K},
      {SYS_fspick, K},
      {SYS_move_mount, K},
      {SYS_open_tree, K},
      {SYS_mount_setattr, K},
      {SYS_swapon, K},
      {SYS_swapoff, K},
      {SYS_unshare, K},
      {SYS_setns, K},
      {SYS_add_key, K},
      {SYS_request_key, K},
      {SYS_keyctl, K},
      {SYS_init_module, K},
      {SYS_finit_module, K},
      {SYS_delete_module, K},
      {SYS_kexec_load, K},
      {SYS_reboot, K},
      {SYS_bpf, K},
      {SYS_perf_event_open, K},
      {SYS_userfaultfd, K},
      {SYS_io_uring_setup, K},
      {SYS_io_uring_enter, K},
      {SYS_io_uring_register, K},
  };
#ifdef SYS_kexec_file_load
  rules.push_back({SYS_kexec_file_load, K});
#endif
#ifdef SYS_umount
  rules.push_back({SYS_umount, K});
#endif
  return rules;
}

#if defined(__x86_64__)

constexpr uint32_t kArch = AUDIT_ARCH_X86_64;
constexpr const char* kArchName = "x86-64";

std::vector<SyscallRule> Allowed() {
  return {
      // The door's files: read, appended, locked, flushed, replaced by a rename, cut back.
      {SYS_read, A},
      {SYS_write, A},
      {SYS_readv, A},
      {SYS_writev, A},
      {SYS_pread64, A},
      {SYS_pwrite64, A},
      {SYS_lseek, A},
      {SYS_open, A},
      {SYS_openat, A},
      {SYS_close, A},
      {SYS_stat, A},
      {SYS_fstat, A},
      {SYS_lstat, A},
      {SYS_newfstatat, A},
      {SYS_statx, A},
      {SYS_access, A},
      {SYS_faccessat, A},
      {SYS_faccessat2, A},
      {SYS_getdents64, A},
      {SYS_fcntl, A},
      {SYS_fsync, A},
      {SYS_fdatasync, A},
      {SYS_ftruncate, A},
      {SYS_rename, A},
      {SYS_renameat, A},
      {SYS_renameat2, A},
      {SYS_unlink, A},
      {SYS_unlinkat, A},
      {SYS_fchmod, A},
      {SYS_umask, A},
      // Whether a folder is out of reach (an outage wait), and the folder a path is under.
      {SYS_getcwd, A},
      {SYS_statfs, A},
      {SYS_fstatfs, A},
      // Descriptors, the signal pipe, the line's and the terminal's settings and the speaker.
      {SYS_dup, A},
      {SYS_dup2, A},
      {SYS_dup3, A},
      {SYS_pipe2, A},
      {SYS_ioctl, A},
      // The one wait, and the pauses of an outage wait.
      {SYS_poll, A},
      {SYS_ppoll, A},
      {SYS_select, A},
      {SYS_pselect6, A},
      {SYS_nanosleep, A},
      {SYS_clock_nanosleep, A},
      // The clock (mostly answered without the kernel).
      {SYS_clock_gettime, A},
      {SYS_clock_getres, A},
      {SYS_gettimeofday, A},
      {SYS_time, A},
      // Memory.
      {SYS_brk, A},
      {SYS_mmap, A},
      {SYS_munmap, A},
      {SYS_mremap, A},
      {SYS_mprotect, A},
      {SYS_madvise, A},
      // Signals: hang-ups, resizes, the refused calls' own; an assert's abort.
      {SYS_rt_sigaction, A},
      {SYS_rt_sigprocmask, A},
      {SYS_rt_sigreturn, A},
      {SYS_sigaltstack, A},
      {SYS_restart_syscall, A},
      {SYS_tgkill, A},
      // Who and what the process is, and its end.
      {SYS_getpid, A},
      {SYS_gettid, A},
      {SYS_getppid, A},
      {SYS_getsid, A},
      {SYS_getuid, A},
      {SYS_geteuid, A},
      {SYS_getgid, A},
      {SYS_getegid, A},
      {SYS_getrandom, A},
      {SYS_futex, A},
      {SYS_sched_yield, A},
      {SYS_exit, A},
      {SYS_exit_group, A},
      // Sockets: syslog's datagrams, the caller's connection, watchers on the console socket.
      {SYS_socket, kUnix},
      {SYS_connect, A},
      {SYS_sendto, A},
      {SYS_sendmsg, A},
      {SYS_recvfrom, A},
      {SYS_recvmsg, A},
      {SYS_getsockopt, A},
      {SYS_setsockopt, A},
      {SYS_getsockname, A},
      {SYS_getpeername, A},
      {SYS_shutdown, A},
      {SYS_accept, kConsole},
      {SYS_accept4, kConsole},
      {SYS_listen, kNo},
  };
}

#elif defined(__aarch64__)

constexpr uint32_t kArch = AUDIT_ARCH_AARCH64;
constexpr const char* kArchName = "arm64";

std::vector<SyscallRule> Allowed() {
  return {
      // The door's files: read, appended, locked, flushed, replaced by a rename, cut back.
      {SYS_read, A},
      {SYS_write, A},
      {SYS_readv, A},
      {SYS_writev, A},
      {SYS_pread64, A},
      {SYS_pwrite64, A},
      {SYS_lseek, A},
      {SYS_openat, A},
      {SYS_close, A},
      {SYS_fstat, A},
      {SYS_newfstatat, A},
      {SYS_statx, A},
      {SYS_faccessat, A},
      {SYS_faccessat2, A},
      {SYS_getdents64, A},
      {SYS_fcntl, A},
      {SYS_fsync, A},
      {SYS_fdatasync, A},
      {SYS_ftruncate, A},
      {SYS_renameat, A},
      {SYS_renameat2, A},
      {SYS_unlinkat, A},
      {SYS_fchmod, A},
      {SYS_umask, A},
      // Whether a folder is out of reach (an outage wait), and the folder a path is under.
      {SYS_getcwd, A},
      {SYS_statfs, A},
      {SYS_fstatfs, A},
      // Descriptors, the signal pipe, the line's and the terminal's settings and the speaker.
      {SYS_dup, A},
      {SYS_dup3, A},
      {SYS_pipe2, A},
      {SYS_ioctl, A},
      // The one wait, and the pauses of an outage wait.
      {SYS_ppoll, A},
      {SYS_pselect6, A},
      {SYS_nanosleep, A},
      {SYS_clock_nanosleep, A},
      // The clock (mostly answered without the kernel).
      {SYS_clock_gettime, A},
      {SYS_clock_getres, A},
      {SYS_gettimeofday, A},
      // Memory.
      {SYS_brk, A},
      {SYS_mmap, A},
      {SYS_munmap, A},
      {SYS_mremap, A},
      {SYS_mprotect, A},
      {SYS_madvise, A},
      // Signals: hang-ups, resizes, the refused calls' own; an assert's abort.
      {SYS_rt_sigaction, A},
      {SYS_rt_sigprocmask, A},
      {SYS_rt_sigreturn, A},
      {SYS_sigaltstack, A},
      {SYS_restart_syscall, A},
      {SYS_tgkill, A},
      // Who and what the process is, and its end.
      {SYS_getpid, A},
      {SYS_gettid, A},
      {SYS_getppid, A},
      {SYS_getsid, A},
      {SYS_getuid, A},
      {SYS_geteuid, A},
      {SYS_getgid, A},
      {SYS_getegid, A},
      {SYS_getrandom, A},
      {SYS_futex, A},
      {SYS_sched_yield, A},
      {SYS_exit, A},
      {SYS_exit_group, A},
      // Sockets: syslog's datagrams, the caller's connection, watchers on the console socket.
      {SYS_socket, kUnix},
      {SYS_connect, A},
      {SYS_sendto, A},
      {SYS_sendmsg, A},
      {SYS_recvfrom, A},
      {SYS_recvmsg, A},
      {SYS_getsockopt, A},
      {SYS_setsockopt, A},
      {SYS_getsockname, A},
      {SYS_getpeername, A},
      {SYS_shutdown, A},
      {SYS_accept, kConsole},
      {SYS_accept4, kConsole},
      {SYS_listen, kNo},
  };
}

#elif defined(__arm__) && !defined(__ARMEB__)

constexpr uint32_t kArch = AUDIT_ARCH_ARM;
constexpr const char* kArchName = "arm";

std::vector<SyscallRule> Allowed() {
  return {
      // The door's files: read, appended, locked, flushed, replaced by a rename, cut back.
      {SYS_read, A},
      {SYS_write, A},
      {SYS_readv, A},
      {SYS_writev, A},
      {SYS_pread64, A},
      {SYS_pwrite64, A},
      {SYS_lseek, A},
      {SYS__llseek, A},
      {SYS_open, A},
      {SYS_openat, A},
      {SYS_close, A},
      {SYS_stat64, A},
      {SYS_fstat64, A},
      {SYS_lstat64, A},
      {SYS_fstatat64, A},
      {SYS_statx, A},
      {SYS_access, A},
      {SYS_faccessat, A},
      {SYS_faccessat2, A},
      {SYS_getdents64, A},
      {SYS_fcntl, A},
      {SYS_fcntl64, A},
      {SYS_fsync, A},
      {SYS_fdatasync, A},
      {SYS_ftruncate, A},
      {SYS_ftruncate64, A},
      {SYS_rename, A},
      {SYS_renameat, A},
      {SYS_renameat2, A},
      {SYS_unlink, A},
      {SYS_unlinkat, A},
      {SYS_fchmod, A},
      {SYS_umask, A},
      // Whether a folder is out of reach (an outage wait), and the folder a path is under.
      {SYS_getcwd, A},
      {SYS_statfs, A},
      {SYS_fstatfs, A},
      {SYS_statfs64, A},
      {SYS_fstatfs64, A},
      // Descriptors, the signal pipe, the line's and the terminal's settings and the speaker.
      {SYS_dup, A},
      {SYS_dup2, A},
      {SYS_dup3, A},
      {SYS_pipe2, A},
      {SYS_ioctl, A},
      // The one wait, and the pauses of an outage wait, with 32-bit and 64-bit times.
      {SYS_poll, A},
      {SYS_ppoll, A},
      {SYS_ppoll_time64, A},
      {SYS__newselect, A},
      {SYS_pselect6, A},
      {SYS_pselect6_time64, A},
      {SYS_nanosleep, A},
      {SYS_clock_nanosleep, A},
      {SYS_clock_nanosleep_time64, A},
      // The clock (mostly answered without the kernel).
      {SYS_clock_gettime, A},
      {SYS_clock_gettime64, A},
      {SYS_clock_getres, A},
      {SYS_clock_getres_time64, A},
      {SYS_gettimeofday, A},
      // Memory.
      {SYS_brk, A},
      {SYS_mmap2, A},
      {SYS_munmap, A},
      {SYS_mremap, A},
      {SYS_mprotect, A},
      {SYS_madvise, A},
      // Signals: hang-ups, resizes, the refused calls' own; an assert's abort.
      {SYS_rt_sigaction, A},
      {SYS_rt_sigprocmask, A},
      {SYS_rt_sigreturn, A},
      {SYS_sigreturn, A},
      {SYS_sigaltstack, A},
      {SYS_restart_syscall, A},
      {SYS_tgkill, A},
      // Who and what the process is, and its end.
      {SYS_getpid, A},
      {SYS_gettid, A},
      {SYS_getppid, A},
      {SYS_getsid, A},
      {SYS_getuid32, A},
      {SYS_geteuid32, A},
      {SYS_getgid32, A},
      {SYS_getegid32, A},
      {SYS_getrandom, A},
      {SYS_futex, A},
      {SYS_futex_time64, A},
      {SYS_sched_yield, A},
      {SYS_exit, A},
      {SYS_exit_group, A},
      // Sockets: syslog's datagrams, the caller's connection, watchers on the console socket.
      {SYS_socket, kUnix},
      {SYS_connect, A},
      {SYS_send, A},
      {SYS_sendto, A},
      {SYS_sendmsg, A},
      {SYS_recv, A},
      {SYS_recvfrom, A},
      {SYS_recvmsg, A},
      {SYS_getsockopt, A},
      {SYS_setsockopt, A},
      {SYS_getsockname, A},
      {SYS_getpeername, A},
      {SYS_shutdown, A},
      {SYS_accept, kConsole},
      {SYS_accept4, kConsole},
      {SYS_listen, kNo},
  };
}

#else

constexpr uint32_t kArch = 0;
constexpr const char* kArchName = "";

std::vector<SyscallRule> Allowed() {
  return {};
}

#endif

// A sanitizer build's leak check stops the threads with ptrace from a thread of its own, and
// its reports start a symbolizer (which Landlock still refuses to run).
bool SanitizerNeeds(long number) {
  return number == SYS_execve || number == SYS_ptrace;
}

SyscallTable Build() {
  SyscallTable table{kArch, kArchName, Allowed()};
  if (kArch == 0) return table;
  for (const SyscallRule& rule : Killed()) {
    if (!(kSanitizerBuild && SanitizerNeeds(rule.number))) table.rules.push_back(rule);
  }
  std::sort(table.rules.begin(), table.rules.end(),
            [](const SyscallRule& a, const SyscallRule& b) { return a.number < b.number; });
  for (size_t i = 1; i < table.rules.size(); ++i) {
    assert(table.rules[i - 1].number != table.rules[i].number);  // a call listed twice
  }
  return table;
}

}  // namespace

const SyscallTable& ThisMachinesTable() {
  static const SyscallTable table = Build();
  return table;
}

}  // namespace brim
