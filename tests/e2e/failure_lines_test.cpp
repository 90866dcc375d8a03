// A failure as the sysop finds it: the real programs' standard error, and the line in syslog,
// read from a datagram socket that stands in for /dev/log in a private mount namespace.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ansi_terminal.h"
#include "support/pty_process.h"
#include "support/scenario.h"

namespace brim::test {
namespace {

namespace fs = std::filesystem;

const std::string kDoor = BRIM_BUILD_DIR "/src/brimquil";
const std::string kUtil = BRIM_BUILD_DIR "/src/brimutil";
const std::string kWhy = "cannot read ./BRIMQUIL.DAT: Is a directory";
const std::string kDoorWhy = "node 1: " + kWhy;

// The child's exit code when it cannot stand its socket in for /dev/log.
constexpr int kCannotRun = 77;

// In the child: /dev/log is the test's socket, seen by this process and what it runs only.
// A small /dev of its own holds it, so nothing is made in the machine's /dev.
bool UseTestLog(const fs::path& socket) {
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", "/dev", "tmpfs", 0, "size=16k,mode=0755") == 0 &&
         symlink(socket.c_str(), "/dev/log") == 0;
}

struct HeadlessRun {
  std::optional<int> exitCode;  // nullopt: it could not run here
  std::string standardError;
  std::vector<std::string> syslog;
};

// The door started as a BBS starts it without a terminal: standard input and output on
// /dev/null, standard error to a pipe, no controlling terminal.
HeadlessRun RunHeadless(const fs::path& dir, const std::vector<std::string>& args) {
  HeadlessRun run;
  const fs::path socketPath = dir / "log.sock";
  const int logFd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  if (logFd < 0 || bind(logFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    return run;
  }
  int errPipe[2];
  if (pipe2(errPipe, O_CLOEXEC) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || !UseTestLog(socketPath) || chdir(dir.c_str()) != 0) _exit(kCannotRun);
    dup2(null, 0);
    dup2(null, 1);
    dup2(errPipe[1], 2);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(kCannotRun);
  }
  close(errPipe[1]);
  char chunk[4096];
  for (ssize_t got; (got = read(errPipe[0], chunk, sizeof chunk)) > 0;) {
    run.standardError.append(chunk, static_cast<size_t>(got));
  }
  close(errPipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  for (ssize_t got; (got = recv(logFd, chunk, sizeof chunk, 0)) > 0;) {
    run.syslog.emplace_back(chunk, static_cast<size_t>(got));
  }
  close(logFd);
  if (WIFEXITED(status) && WEXITSTATUS(status) != kCannotRun) run.exitCode = WEXITSTATUS(status);
  return run;
}

// Syslog's lines less the door's notes on what of its confinement the kernel lacks, which a run
// on an old kernel or under qemu-user (the arm64 suite) adds.
std::vector<std::string> WithoutConfinementNotes(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    if (line.find("]: the door runs unconfined") == std::string::npos &&
        line.find("]: the door's file system is not confined") == std::string::npos &&
        line.find("]: the door's system calls are not filtered") == std::string::npos) {
      kept.push_back(line);
    }
  }
  return kept;
}

TEST(FailureLines, TheDoorsErrorTrapGoesToStandardErrorAndSyslogAndEndsWith1) {
  if (geteuid() != 0) GTEST_SKIP() << "a private /dev/log needs root";
  TempDir dir;
  fs::create_directory(dir.Path() / "BRIMQUIL.DAT");
  const HeadlessRun run = RunHeadless(dir.Path(), {kDoor, "/L", "/Q"});
  if (!run.exitCode) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(*run.exitCode, 1);
  EXPECT_EQ(run.standardError, "brimquil: " + kDoorWhy + "\n");
  const std::vector<std::string> syslog = WithoutConfinementNotes(run.syslog);
  ASSERT_EQ(syslog.size(), 2u);
  // LOG_USER with LOG_ERR is priority 11; the ident carries the process number.
  EXPECT_TRUE(syslog[0].starts_with("<11>")) << syslog[0];
  EXPECT_NE(syslog[0].find(" brimquil["), std::string::npos) << syslog[0];
  EXPECT_TRUE(syslog[0].ends_with("]: " + kDoorWhy)) << syslog[0];
  // The caller log's line of the visit, a notice (priority 13), after it.
  EXPECT_TRUE(syslog[1].starts_with("<13>")) << syslog[1];
  EXPECT_NE(syslog[1].find("]: node 1: visit ended: trapped; caller unknown; line LOCAL; "),
            std::string::npos)
      << syslog[1];
}

// A caller's line the door cannot use is refused before any visit began; the caller log has
// the refusal all the same.
TEST(FailureLines, ALineThatCannotBeUsedIsAnErrorAndARefusedVisitInSyslog) {
  if (geteuid() != 0) GTEST_SKIP() << "a private /dev/log needs root";
  TempDir dir;
  const HeadlessRun run = RunHeadless(dir.Path(), {kDoor, "--comm=socket:57", "--node=4", "/Q"});
  if (!run.exitCode) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(*run.exitCode, 2);
  const std::vector<std::string> syslog = WithoutConfinementNotes(run.syslog);
  ASSERT_EQ(syslog.size(), 2u);
  EXPECT_TRUE(syslog[0].ends_with("]: --comm=socket:57: descriptor 57 is not open")) << syslog[0];
  EXPECT_TRUE(syslog[1].starts_with("<13>")) << syslog[1];
  EXPECT_TRUE(
      syslog[1].ends_with("]: node 4: visit ended: refused; caller unknown; line telnet; 0 s"))
      << syslog[1];
}

// A BBS that hands the door the caller's connection on standard input and output often gives
// it standard error too: the failure line must not reach the caller.
TEST(FailureLines, NoLineReachesACallerOnStandardError) {
  TempDir dir;
  fs::create_directory(dir.Path() / "BRIMQUIL.DAT");
  WriteBytes(dir.Path() / "DORINFO1.DEF",
             "THE BBS\r\nSYS\r\nOP\r\nCOM1\r\n2400 BAUD,N,8,1\r\n0\r\nJOHN\r\nSMITH\r\n"
             "SPRINGFIELD\r\n1\r\n100\r\n30\r\n");
  int line[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, line), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    for (int fd = 0; fd < 3; ++fd) dup2(line[1], fd);
    if (chdir(dir.Path().c_str()) != 0) _exit(kCannotRun);
    execl(kDoor.c_str(), kDoor.c_str(), "--comm=stdio", "/Q", static_cast<char*>(nullptr));
    _exit(kCannotRun);
  }
  close(line[1]);
  std::string received;
  char chunk[4096];
  for (ssize_t got; (got = read(line[0], chunk, sizeof chunk)) > 0;) {
    received.append(chunk, static_cast<size_t>(got));
  }
  close(line[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(received.find("BRIMQUILL v1.O"), std::string::npos);  // the board began
  EXPECT_EQ(received.find("cannot read"), std::string::npos);
}

// At the sysop's terminal the notice stays on the screen after the end, and the same line
// follows on standard error once the screen is given back, below it rather than inside it.
TEST(FailureLines, TheUtilitiesNoticeStaysOnTheScreenAndFollowsOnStandardError) {
  TempDir dir;
  fs::create_directory(dir.Path() / "BRIMQUIL.DAT");
  PtyProcess util({kUtil}, dir.Path(), 25, 80, {"TERM=xterm-256color"});
  AnsiTerminal terminal(AnsiTerminal::Flavor::kXterm, 25, 80);
  EXPECT_EQ(util.WaitExit(terminal), 1);
  EXPECT_FALSE(terminal.AltScreen());
  EXPECT_TRUE(terminal.Shows("Stopped: " + kWhy)) << terminal.ScreenText();
  int lineRow = 0, noticeRow = 0;
  for (int row = 1; row <= terminal.Rows(); ++row) {
    if (terminal.RowText(row).starts_with("brimutil: " + kWhy)) lineRow = row;
    if (terminal.RowText(row).find("Stopped: " + kWhy) != std::string::npos) noticeRow = row;
  }
  EXPECT_GT(lineRow, noticeRow) << terminal.ScreenText();
}

}  // namespace
}  // namespace brim::test
