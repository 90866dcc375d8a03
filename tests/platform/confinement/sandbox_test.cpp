// The door's confinement, each case in a forked child that confines itself as the door does and
// reports what it could still do. A kernel without Landlock or seccomp skips with the reason.

#include "platform/confinement/sandbox.h"

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/confinement/landlock.h"
#include "platform/free_memory.h"
#include "platform/sanitizer_build.h"
#include "shared/files.h"
#include "support/scenario.h"
#include "support/telnet_client.h"

namespace brim {
namespace {

namespace fs = std::filesystem;
using test::StatusField;
using test::TempDir;
using test::WriteBytes;

struct ChildEnd {
  std::string report;  // what the child's body returned
  int status = 0;      // as waitpid gives it
  pid_t pid = 0;
};

// The child's exit code when before could not make it the machine the test needs.
constexpr int kCannotPretend = 77;

// Forks; the child confines itself by plan, runs body and writes what it returns to the parent,
// after a first line of "confined" or what the confinement lacks. before runs first, in the
// child, to make it a machine of another kind.
ChildEnd RunConfined(const SandboxPlan& plan, const std::function<std::string()>& body,
                     const std::function<bool()>& before = {}) {
  int report[2];
  if (pipe(report) != 0) return {"no pipe", 0};
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    if (before && !before()) _exit(kCannotPretend);
    const Confinement done = ConfineProcess(plan);
    std::string text = done.missing.empty() ? "confined" : "";
    for (const std::string& line : done.missing) text += line + "; ";
    // The confinement goes first: a body whose call is let through may not come back (exec).
    text += "\n";
    if (write(report[1], text.data(), text.size()) < 0) _exit(2);
    text = body();
    if (write(report[1], text.data(), text.size()) < 0) _exit(2);
    _exit(0);
  }
  close(report[1]);
  ChildEnd end;
  char chunk[4096];
  for (ssize_t got; (got = read(report[0], chunk, sizeof chunk)) > 0;) {
    end.report.append(chunk, static_cast<size_t>(got));
  }
  close(report[0]);
  waitpid(pid, &end.status, 0);
  end.pid = pid;
  return end;
}

// In the child: every Landlock call fails with error, as on a kernel without it.
bool AnswerLandlockWith(int error) {
  sock_filter program[] = {
      {BPF_LD | BPF_W | BPF_ABS, 0, 0, offsetof(seccomp_data, nr)},
      {BPF_JMP | BPF_JEQ | BPF_K, 0, 1, SYS_landlock_create_ruleset},
      {BPF_RET | BPF_K, 0, 0, SECCOMP_RET_ERRNO | static_cast<uint32_t>(error)},
      {BPF_RET | BPF_K, 0, 0, SECCOMP_RET_ALLOW},
  };
  sock_fprog fprog{sizeof program / sizeof program[0], program};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &fprog) == 0;
}

std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// "ok" or the error's name, for a call that returned -1 with errno on failure.
std::string Outcome(bool ok) {
  return ok ? "ok" : strerrorname_np(errno);
}

std::string OpenOutcome(const fs::path& file, int flags) {
  const int fd = open(file.c_str(), flags | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
  return Outcome(fd >= 0);
}

sockaddr_un UnixAddress(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

// A datagram socket bound at path, as syslog's /dev/log is.
int BindDatagram(const fs::path& path) {
  const sockaddr_un address = UnixAddress(path);
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  return fd;
}

std::string SendDatagram(const fs::path& path) {
  const sockaddr_un address = UnixAddress(path);
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const bool sent = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                    send(fd, "<14>hello", 9, 0) == 9;
  const std::string outcome = Outcome(sent);
  close(fd);
  return outcome;
}

std::string ConnectTcp(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Outcome(false);
  const std::string outcome =
      Outcome(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
  close(fd);
  return outcome;
}

// The caller's line, connected before the door confined itself: both ways still work.
std::string UseCallersLine(int line) {
  char byte = 0;
  return Outcome(send(line, "x", 1, MSG_NOSIGNAL) == 1 && recv(line, &byte, 1, 0) == 1);
}

// A watcher attaching: the door connects to its own console socket and accepts itself.
std::string AcceptWatcher(const fs::path& path, int listener) {
  const sockaddr_un address = UnixAddress(path);
  const int watcher = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (watcher < 0 ||
      connect(watcher, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return Outcome(false);
  }
  const int peer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  const std::string outcome = Outcome(peer >= 0);
  if (peer >= 0) close(peer);
  close(watcher);
  return outcome;
}

// What a visit does in its folder, the way the door's files do it: lock, append, replace, cut
// an empty file away; and what it must not do beside that.
struct Controls {
  int callersLine = -1;
  fs::path consolePath;
  int consoleListener = -1;
};

std::map<std::string, std::string> TryEverything(const fs::path& folder, const fs::path& outside,
                                                 const fs::path& sockets, uint16_t tcpPort,
                                                 const Controls& controls) {
  std::map<std::string, std::string> seen;
  const WorkDir dir(folder);
  try {
    DirLock lock(dir);
    AppendToFile(dir / "BRIMQUIL.LOG", "posted\r\n");
    RewriteFile(dir / "BRIMQUIL.DAT", "one\r\n");
    RewriteFile(dir / "BRIMQUIL.DAT", "two\r\n");
    WriteBytes(dir / "EMPTY.DAT", "");
    ProbeFile(dir, dir / "EMPTY.DAT");
    seen["the door's files"] = ReadLines(dir / "BRIMQUIL.DAT", 9).at(0);
  } catch (const std::exception& error) {
    seen["the door's files"] = error.what();
  }
  {
    // A log append cut short is cut back to its old length.
    const int fd = open((folder / "BRIMQUIL.LOG").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    seen["a file cut back"] = Outcome(fd >= 0 && ftruncate(fd, 0) == 0);
    if (fd >= 0) close(fd);
  }
  seen["a folder made in the door's folder"] = Outcome(mkdir((folder / "sub").c_str(), 0700) == 0);
  seen["a file read outside"] = OpenOutcome(outside / "secret.txt", O_RDONLY);
  seen["a file made outside"] = OpenOutcome(outside / "new.txt", O_WRONLY | O_CREAT);
  seen["the console socket removed"] = Outcome(unlink((sockets / "node1.sock").c_str()) == 0);
  seen["a file made in the socket folder"] = OpenOutcome(sockets / "x", O_WRONLY | O_CREAT);
  seen["the memory figure"] = AvailableMemory() > 0 ? "ok" : "none";
  seen["the time zone"] = OpenOutcome("/etc/localtime", O_RDONLY);
  seen["a line to a named socket outside"] = SendDatagram(outside / "log.sock");
  seen["a TCP connection"] = ConnectTcp(tcpPort);
  seen["the caller's line"] = UseCallersLine(controls.callersLine);
  seen["a watcher on the console socket"] =
      AcceptWatcher(controls.consolePath, controls.consoleListener);
  return seen;
}

std::string Table(const std::map<std::string, std::string>& seen) {
  std::string text;
  for (const auto& [what, outcome] : seen) text += what + ": " + outcome + "\n";
  return text;
}

// A UNIX stream socket listening at path, as the console socket does.
int ListenUnix(const fs::path& path) {
  const sockaddr_un address = UnixAddress(path);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, 4) != 0) {
    return -1;
  }
  return fd;
}

TEST(Sandbox, TheDoorKeepsItsFolderAndWhatTheVisitNeedsAndLosesTheRest) {
  TempDir folder, outside, sockets;
  WriteBytes(outside.Path() / "secret.txt", "the sysop's\r\n");
  WriteBytes(sockets.Path() / "node1.sock", "");
  const int log = BindDatagram(outside.Path() / "log.sock");
  uint16_t port = 0;
  const int listener = test::ListenOnLoopback(port);
  int line[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, line), 0);
  ASSERT_EQ(send(line[1], "y", 1, 0), 1);
  Controls controls{line[0], sockets.Path() / "node2.sock", -1};
  controls.consoleListener = ListenUnix(controls.consolePath);
  ASSERT_GE(controls.consoleListener, 0);
  SandboxPlan plan{folder.Path(), sockets.Path(), controls.consoleListener};
  plan.syslogSocket = outside.Path() / "log.sock";
  const ChildEnd end = RunConfined(plan, [&] {
    return Table(TryEverything(folder.Path(), outside.Path(), sockets.Path(), port, controls));
  });
  for (int fd : {listener, log, line[0], line[1], controls.consoleListener}) close(fd);
  const std::string how = FirstLine(end.report);
  if (how.find("file system is not confined") != std::string::npos) GTEST_SKIP() << how;
  ASSERT_TRUE(WIFEXITED(end.status)) << end.report;
  // The filter refuses what Landlock would; without the filter (qemu-user), Landlock answers.
  const bool filtered = how.find("not filtered") == std::string::npos;
  const std::string tcp = filtered ? "EPERM" : LandlockAbi() >= 4 ? "EACCES" : "ok";
  const std::map<std::string, std::string> expected = {
      {"the door's files", "two"},
      {"a file cut back", "ok"},
      {"a folder made in the door's folder", filtered ? "EPERM" : "EACCES"},
      {"a file read outside", "EACCES"},
      {"a file made outside", "EACCES"},
      {"the console socket removed", "ok"},
      {"a file made in the socket folder", "EACCES"},
      {"the memory figure", "ok"},
      {"the time zone", fs::exists("/etc/localtime") ? "ok" : "ENOENT"},
      {"a line to a named socket outside", "ok"},  // syslog's /dev/log
      {"a TCP connection", tcp},
      {"the caller's line", "ok"},
      {"a watcher on the console socket", "ok"},
  };
  EXPECT_EQ(end.report, how + "\n" + Table(expected));
}

// What would give the door a network of its own: each fails (EPERM) and the door runs on.
struct NetworkHole {
  const char* name;
  bool (*attempt)();
};

bool ListensUnbound() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  return fd >= 0 && listen(fd, 1) == 0;
}

const NetworkHole kHoles[] = {
    {"AF_INET", [] { return socket(AF_INET, SOCK_STREAM, 0) >= 0; }},
    {"AF_INET6", [] { return socket(AF_INET6, SOCK_DGRAM, 0) >= 0; }},
    {"AF_PACKET", [] { return socket(AF_PACKET, SOCK_RAW, 0) >= 0; }},
    {"AF_NETLINK", [] { return socket(AF_NETLINK, SOCK_RAW, 0) >= 0; }},
    {"ICMP", [] { return socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP) >= 0; }},
    {"UDP sendto",
     [] {
       sockaddr_in to{};
       to.sin_family = AF_INET;
       to.sin_port = htons(9);
       to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
       const int fd = socket(AF_INET, SOCK_DGRAM, 0);
       return fd >= 0 && sendto(fd, "x", 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == 1;
     }},
    {"listen on an unbound TCP socket", ListensUnbound},
};

// A socket that was made before the door confined itself cannot be made to listen either.
TEST(Sandbox, TheDoorHasNoNetworkOfItsOwn) {
  TempDir folder;
  // Not blocking: without the filter (qemu-user) accept would wait for a connection.
  const int early = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const ChildEnd end = RunConfined({folder.Path(), ""}, [&] {
    std::string seen;
    for (const NetworkHole& hole : kHoles) {
      seen += std::string(hole.name) + ": " + Outcome(hole.attempt()) + "\n";
    }
    seen += "listen on a socket made before: " + Outcome(listen(early, 1) == 0) + "\n";
    seen += "accept on it: " + Outcome(accept(early, nullptr, nullptr) >= 0) + "\n";
    return seen;
  });
  close(early);
  const std::string how = FirstLine(end.report);
  if (how.find("not filtered") != std::string::npos) GTEST_SKIP() << how;
  ASSERT_TRUE(WIFEXITED(end.status)) << end.report;
  std::string expected;
  for (const NetworkHole& hole : kHoles) expected += std::string(hole.name) + ": EPERM\n";
  expected += "listen on a socket made before: EPERM\naccept on it: EPERM\n";
  EXPECT_EQ(end.report.substr(how.size() + 1), expected);
}

// The door's capability sets as /proc shows them to the BBS, in a child that holds every
// capability (root, or the owner of a user namespace of its own) when it confines itself.
TEST(Sandbox, ADoorStartedWithRootsPowersKeepsNone) {
  TempDir folder;
  int report[2], go[2];
  ASSERT_EQ(pipe(report), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    close(go[1]);
    if (geteuid() != 0 && unshare(CLONE_NEWUSER) != 0) _exit(kCannotPretend);
    const Confinement done = ConfineProcess({folder.Path(), ""});
    std::string text = "clock_settime: ";
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    text += Outcome(clock_settime(CLOCK_REALTIME, &now) == 0);
    for (const std::string& line : done.missing) text += "; " + line;
    text += "\n";
    if (write(report[1], text.data(), text.size()) < 0) _exit(2);
    char byte;
    _exit(read(go[0], &byte, 1) == 0 ? 0 : 2);
  }
  close(report[1]);
  close(go[0]);
  std::string first;
  char ch;
  while (read(report[0], &ch, 1) == 1 && ch != '\n') first += ch;
  std::map<std::string, std::string> sets;
  for (const char* set : {"CapInh", "CapPrm", "CapEff", "CapBnd", "CapAmb"}) {
    sets[set] = StatusField(pid, set);
  }
  close(go[1]);
  close(report[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotPretend) {
    GTEST_SKIP() << "no user namespace here to hold capabilities in";
  }
  // Without the filter (qemu-user) the kernel refuses it for want of CAP_SYS_TIME.
  EXPECT_EQ(first.substr(0, first.find(';')), "clock_settime: EPERM") << first;
  const std::string none = "0000000000000000";
  const std::map<std::string, std::string> expected = {
      {"CapInh", none}, {"CapPrm", none}, {"CapEff", none}, {"CapBnd", none}, {"CapAmb", none}};
  EXPECT_EQ(sets, expected);
}

#if defined(__x86_64__)
const std::string kMachine = "x86-64";
#elif defined(__aarch64__)
const std::string kMachine = "arm64";
#else
const std::string kMachine = "arm";
#endif

// A call on neither list fails with EPERM and is named once in syslog, with its number and
// machine: the door goes on, and the sysop learns which call a new C library wanted.
TEST(Sandbox, AnUnlistedCallFailsWithEpermAndIsNamedOnceInSyslog) {
  if (kSanitizerBuild) GTEST_SKIP() << "a sanitizer build lets unlisted calls through";
  TempDir folder, logs;
  const int log = BindDatagram(logs.Path() / "log.sock");
  SandboxPlan plan{folder.Path(), ""};
  plan.syslogSocket = logs.Path() / "log.sock";
  const ChildEnd end = RunConfined(plan, [] {
    unsigned cpu = 0;
    std::string seen;
    for (int i = 0; i < 2; ++i) {
      seen += Outcome(syscall(SYS_getcpu, &cpu, nullptr, nullptr) == 0) + " ";
    }
    return seen;
  });
  std::vector<std::string> lines;
  char datagram[512];
  for (ssize_t got; (got = recv(log, datagram, sizeof datagram, MSG_DONTWAIT)) > 0;) {
    lines.emplace_back(datagram, static_cast<size_t>(got));
  }
  close(log);
  const std::string how = FirstLine(end.report);
  if (how.find("not filtered") != std::string::npos) GTEST_SKIP() << how;
  ASSERT_TRUE(WIFEXITED(end.status)) << end.report;
  EXPECT_EQ(end.report.substr(how.size() + 1), "EPERM EPERM ");
  const std::vector<std::string> expected = {
      "<12>brimquil[" + std::to_string(end.pid) + "]: system call " + std::to_string(SYS_getcpu) +
      " (" + kMachine + ") refused with EPERM: it is not among the calls the door makes"};
  EXPECT_EQ(lines, expected);
}

// A call the door never makes ends it at once (SIGSYS), whatever its arguments: each of these
// would be harmless if it ran.
struct DeniedCall {
  const char* name;
  long (*call)();
  // A sanitizer build lets exec and ptrace through to the kernel: what the call gives there.
  const char* underSanitizers = nullptr;
};

const DeniedCall kDenied[] = {
    {"execve",
     [] {
       char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
       return static_cast<long>(execv("/bin/true", argv));
     },
     "EACCES"},  // Landlock grants no program
    {"ptrace", [] { return syscall(SYS_ptrace, -1L, 0, 0, 0); }, "ESRCH"},
    {"process_vm_readv",
     [] { return syscall(SYS_process_vm_readv, 0, nullptr, 0, nullptr, 0, 0); }},
    {"mount", [] { return syscall(SYS_mount, nullptr, nullptr, nullptr, 0, nullptr); }},
    {"unshare", [] { return syscall(SYS_unshare, 0); }},
    {"keyctl", [] { return syscall(SYS_keyctl, -1L, 0, 0, 0, 0); }},
    {"init_module", [] { return syscall(SYS_init_module, nullptr, 0, ""); }},
    {"bpf", [] { return syscall(SYS_bpf, -1L, nullptr, 0); }},
#ifdef __x86_64__
    // The x32 table's getpid: a number outside the table the filter checks.
    {"x32 getpid", [] { return syscall(__X32_SYSCALL_BIT | SYS_getpid); }},
#endif
};

TEST(Sandbox, ACallTheDoorNeverMakesEndsIt) {
  TempDir folder;
  for (const DeniedCall& denied : kDenied) {
    SCOPED_TRACE(denied.name);
    const ChildEnd end = RunConfined({folder.Path(), ""}, [&] {
      const long rc = denied.call();
      return rc == -1 ? std::string(strerrorname_np(errno)) : std::to_string(rc);
    });
    const std::string how = FirstLine(end.report);
    if (how.find("not filtered") != std::string::npos) GTEST_SKIP() << how;
    if (kSanitizerBuild && denied.underSanitizers) {
      EXPECT_EQ(end.report, how + "\n" + denied.underSanitizers);
    } else {
      ASSERT_TRUE(WIFSIGNALED(end.status)) << end.report;
      EXPECT_EQ(WTERMSIG(end.status), SIGSYS);
    }
  }
}

// A folder that cannot be granted leaves the file system as it was, rather than a door that
// cannot reach its own files, and says why; the system call filter still goes on.
TEST(Sandbox, AFolderThatCannotBeGrantedLeavesTheFileSystemOpenAndSaysWhy) {
  TempDir outside;
  WriteBytes(outside.Path() / "readable.txt", "x\r\n");
  const ChildEnd end = RunConfined({outside.Path() / "gone", ""}, [&] {
    return OpenOutcome(outside.Path() / "readable.txt", O_RDONLY);
  });
  const std::string how = FirstLine(end.report);
  if (LandlockAbi() == 0) GTEST_SKIP() << how;
  EXPECT_NE(how.find("the door's file system is not confined: cannot open " +
                     (outside.Path() / "gone").string() + ": No such file or directory"),
            std::string::npos)
      << how;
  EXPECT_EQ(end.report.substr(end.report.find('\n')), "\nok");
}

// A kernel without Landlock, or with Landlock off at boot, as the door meets it: the Landlock
// calls fail as they would there (a filter of the test's own answers them), and the door runs
// on with its file system as it was, the other layers on, and a line that says why.
TEST(Sandbox, WithoutLandlockTheDoorRunsOnAndSaysWhy) {
  const struct {
    int error;
    const char* why;
  } cases[] = {
      {ENOSYS, "this kernel has no Landlock (Linux 5.13 or later has it)"},
      {EOPNOTSUPP, "Landlock is not enabled at boot (lsm= in the kernel's command line)"},
  };
  TempDir folder, outside;
  WriteBytes(outside.Path() / "readable.txt", "x\r\n");
  for (const auto& kernel : cases) {
    SCOPED_TRACE(kernel.why);
    const ChildEnd end = RunConfined(
        {folder.Path(), ""}, [&] { return OpenOutcome(outside.Path() / "readable.txt", O_RDONLY); },
        [&] { return AnswerLandlockWith(kernel.error); });
    if (WIFEXITED(end.status) && WEXITSTATUS(end.status) == kCannotPretend) {
      GTEST_SKIP() << "no seccomp here to stand in for the kernel";
    }
    const std::string how = FirstLine(end.report);
    EXPECT_EQ(how, std::string("the door's file system is not confined: ") + kernel.why + "; ");
    EXPECT_EQ(end.report.substr(how.size()), "\nok");
  }
}

}  // namespace
}  // namespace brim
