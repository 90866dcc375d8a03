// Failure lines: one line each, whatever the text holds.

#include "platform/diagnostics.h"

#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace brim {
namespace {

TEST(Diagnostics, ALineFromOutsideStaysOneLine) {
  std::vector<std::string> lines;
  SetDiagnosticSinkForTests([&](Severity, const std::string& line) { lines.push_back(line); });
  Diagnose(Severity::kError, "cannot read ./DOR\nINFO1.DEF\x1b[2J: No such file");
  SetDiagnosticSinkForTests({});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "cannot read ./DOR?INFO1.DEF?[2J: No such file");
}

// The child's ends: what it found in syslog, or why it could not look.
enum ChildEnd { kSeen = 0, kNotSeen = 1, kNoNamespace = 77 };

// In a private mount namespace, a fresh /dev holds a datagram socket of the test's as /dev/log,
// so the line the door sends syslog is caught without a syslog daemon and nothing leaks out.
int DiagnoseIntoPrivateSyslog(const char* line) {
  if (unshare(CLONE_NEWNS) != 0) return kNoNamespace;
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kNoNamespace;
  if (mount("none", "/dev", "tmpfs", 0, nullptr) != 0) return kNoNamespace;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "/dev/log");
  int log = socket(AF_UNIX, SOCK_DGRAM, 0);
  if (bind(log, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return kNoNamespace;
  closelog();  // a connection the test runner made before the fork goes to the real one
  OpenDiagnostics("brimquil");
  SetStandardErrorIsCaller(true);  // only syslog here
  Diagnose(Severity::kError, line);
  pollfd ready{log, POLLIN, 0};
  char got[512] = {};
  if (poll(&ready, 1, 2000) <= 0 || recv(log, got, sizeof got - 1, 0) <= 0) return kNotSeen;
  const std::string message = got;
  // <11> is LOG_USER | LOG_ERR; the ident comes with the process id.
  const bool seen = message.starts_with("<11>") && message.find("brimquil[") != std::string::npos &&
                    message.ends_with(line);
  return seen ? kSeen : kNotSeen;
}

TEST(Diagnostics, TheLineReachesSyslogAsAUserError) {
  const char* line = "node 1: no drop file in /bbs/door: tried DORINFO0.DEF";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(DiagnoseIntoPrivateSyslog(line));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoNamespace) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(WEXITSTATUS(status), kSeen);
}

// In a private mount namespace whose /dev has no /dev/log (syslog goes nowhere), what two
// notices leave on standard error: one before NoticesOnStandardError, one after.
int NoticesIntoPipe(int pipeEnd) {
  if (unshare(CLONE_NEWNS) != 0) return kNoNamespace;
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kNoNamespace;
  if (mount("none", "/dev", "tmpfs", 0, nullptr) != 0) return kNoNamespace;
  closelog();
  OpenDiagnostics("brimutil");
  dup2(pipeEnd, STDERR_FILENO);
  Diagnose(Severity::kNotice, "node 1: visit ended");
  NoticesOnStandardError(true);
  Diagnose(Severity::kNotice, "the folder of ./BRIMQUIL.DAT is back after 7 s");
  return kSeen;
}

TEST(Diagnostics, NoticesReachStandardErrorOnlyWhereThereIsNoConsole) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(NoticesIntoPipe(ends[1]));
  close(ends[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  char got[512] = {};
  const ssize_t n = read(ends[0], got, sizeof got - 1);
  close(ends[0]);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoNamespace) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(std::string(got, n > 0 ? static_cast<size_t>(n) : 0),
            "brimutil: the folder of ./BRIMQUIL.DAT is back after 7 s\n");
}

}  // namespace
}  // namespace brim
