// The real door as a BBS spawns it for a socket door: the caller's connection inherited as
// descriptor 3, DOOR32.SYS or no drop file at all. The test holds the caller's end as a telnet
// client and the sysop's terminal as a pty.

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "platform/system_clock.h"
#include "support/ansi_terminal.h"
#include "support/caller_connection.h"
#include "support/emulation.h"
#include "support/exec_child.h"
#include "support/headless_process.h"
#include "support/pty_process.h"
#include "support/scenario.h"
#include "support/telnet_client.h"

namespace brim::test {
namespace {

const std::string kDoor = BRIM_BUILD_DIR "/src/brimquil";
const std::string kQuestion = " Post a AutoMessage (Y/[N]) _";

// The door spawned in a folder of its own, with the files given, the connection on descriptor
// 3 and the sysop's terminal on a pty of cols columns.
struct SpawnedDoor {
  using Files = std::vector<std::pair<std::string, std::string>>;
  SpawnedDoor(std::vector<std::string> args, const Files& files, int cols = 80)
      : console(AnsiTerminal::Flavor::kXterm, 25, cols), caller(AnsiTerminal::Flavor::kAnsiBbs) {
    WriteBytes(dir.Path() / "BRIMQUIL.DAT", StoreLine("Sysop", "Welcome to the board", ThisYear()));
    for (const auto& [name, bytes] : files) WriteBytes(dir.Path() / name, bytes);
    args.insert(args.begin(), kDoor);
    args.push_back("/Q");
    process.emplace(args, dir.Path(), 25, cols, std::vector<std::string>{"TERM=xterm-256color"},
                    line.bbsSide);
    line.HandedOver();
  }
  bool Until(const std::function<bool()>& done, int limitMs = 8000) {
    for (const long long end = brim::MonotonicMs() + limitMs; brim::MonotonicMs() < end;) {
      line.client.Pump(caller, 20);
      process->Pump(console, 5);
      if (done()) return true;
    }
    return false;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir;
  CallerConnection line;
  AnsiTerminal console, caller;
  std::optional<PtyProcess> process;
};

const std::string kDoor32 =
    "2\r\n3\r\n38400\r\nTest BBS\r\n12\r\nAnn Lee\r\nannie\r\n50\r\n45\r\n1\r\n2\r\n";

// No --comm: the drop file says where the caller is.
TEST(SocketDoor, ADoor32SysWithCommType2ServesTheCallerOnDescriptor3) {
  SpawnedDoor door({}, {{"door32.sys", kDoor32}});
  ASSERT_TRUE(door.line.client.Connected());
  ASSERT_TRUE(door.Until([&] { return door.caller.Shows(kQuestion); })) << door.caller.ScreenText();
  EXPECT_TRUE(door.caller.Shows("Welcome to the board"));
  // The sysop's status bar names the caller from the file.
  ASSERT_TRUE(door.Until([&] { return door.console.Shows("User: Ann Lee"); }))
      << door.console.ScreenText();
  door.line.client.Send("N");
  ASSERT_TRUE(door.Until([&] { return door.caller.Shows("Aborted."); }))
      << door.caller.ScreenText();
  EXPECT_EQ(door.process->WaitExit(door.console), 0);
  EXPECT_TRUE(door.Until([&] { return door.line.client.ServerClosed(); }, 2000));
  EXPECT_EQ(door.Names(), (std::vector<std::string>{"BRIMQUIL.DAT", "door32.sys"}));
  EXPECT_EQ(ReadBytes(door.dir.Path() / "door32.sys"), kDoor32);
  // The BBS negotiated with its caller and passes the door's bytes on as they are: an offer of
  // the door's own would be stray bytes on the caller's screen.
  EXPECT_EQ(door.line.client.Negotiations(), "");
}

// The most common set-up mistake: the socket door is started where no drop file is.
TEST(SocketDoor, NoDropFileIsANoticeAndTheCloseAndExitCode2AtOnce) {
  const long long start = brim::MonotonicMs();
  SpawnedDoor door({"--comm=socket:3"}, {}, 250);
  ASSERT_TRUE(door.line.client.Connected());
  const std::optional<int> code = door.process->WaitExit(door.console, 2000);
  EXPECT_EQ(code, 2);
  EXPECT_LT(brim::MonotonicMs() - start, 2000);
  ASSERT_TRUE(door.Until([&] { return door.line.client.ServerClosed(); }, 1000));
  EXPECT_TRUE(door.caller.Shows("This door is not set up yet. Please tell the sysop."))
      << door.caller.ScreenText();
  // Standard error names every file tried, after the console gave the terminal back.
  const std::string tried = "brimquil: node 1: no drop file in " + door.dir.Path().string() +
                            ": tried DORINFO0.DEF to DORINFO9.DEF, DORINFOA.DEF to DORINFOZ.DEF, "
                            "DORINF10.DEF to DORINF32.DEF and DOOR32.SYS, each in any case";
  EXPECT_TRUE(door.console.Shows(tried)) << door.console.ScreenText();
  EXPECT_EQ(door.Names(), (std::vector<std::string>{"BRIMQUIL.DAT"}));
}

// A DOOR32.SYS the door cannot use still names the caller's socket: the caller is told there.
TEST(SocketDoor, AnUnusableDoor32SysTellsTheCallerOnTheSocketItNames) {
  const std::string shortFile = "2\r\n3\r\n38400\r\nTest BBS\r\n";
  SpawnedDoor door({}, {{"door32.sys", shortFile}}, 250);
  EXPECT_EQ(door.process->WaitExit(door.console, 2000), 2);
  ASSERT_TRUE(door.Until([&] { return door.line.client.ServerClosed(); }, 1000));
  EXPECT_EQ(door.line.client.Transcript(),
            "This door is not set up yet. Please tell the sysop.\r\n");
  EXPECT_TRUE(door.console.Shows("it has 4 of the 11 lines of a DOOR32.SYS"))
      << door.console.ScreenText();
  EXPECT_EQ(ReadBytes(door.dir.Path() / "door32.sys"), shortFile);
}

// Runs argv in dir as inetd runs a server: the connection on descriptors 0, 1 and 2, no
// terminal. Returns the child's pid.
pid_t SpawnLikeInetd(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                     int connection) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  setsid();
  for (int fd = 0; fd <= 2; ++fd) dup2(connection, fd);
  if (chdir(dir.c_str()) != 0) _exit(126);
  ExecOrExit(argv);
}

// The exit code, or -1 when the child is still running at the limit (it is killed then).
int WaitChild(pid_t pid, const std::function<void()>& pump, int limitMs) {
  for (const long long end = brim::MonotonicMs() + limitMs; brim::MonotonicMs() < end;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pump();
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

const std::string kGuest =
    "MY BBS\r\nSYS\r\nOP\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nGUEST\r\nCALLER\r\n"
    "TOWN\r\n1\r\n10\r\n30\r\n";

// The inetd recipe: the guest drop file kept for the next caller, and a set-up mistake that
// tells the caller and keeps the door's failure line off the caller's socket (standard error).
TEST(InetdDoor, ServesACallerOnDescriptor0AndSaysNothingOfItsOwnOnTheSocket) {
  for (bool dropFile : {true, false}) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "guest");
    if (dropFile) WriteBytes(dir.Path() / "guest/DORINFO1.DEF", kGuest);
    CallerConnection line;
    AnsiTerminal caller(AnsiTerminal::Flavor::kAnsiBbs);
    const pid_t door = SpawnLikeInetd({kDoor, "--comm=socket:0", "--telnet-server",
                                       "--dropfile=guest/DORINFO1.DEF", "/KEEP", "/Q"},
                                      dir.Path(), line.bbsSide);
    line.HandedOver();
    bool answered = false;
    const int code = WaitChild(
        door,
        [&] {
          line.client.Pump(caller, 20);
          if (!answered && caller.Shows(kQuestion)) {
            line.client.Send("N");
            answered = true;
          }
        },
        8000);
    line.client.Pump(caller, 100);
    EXPECT_EQ(code, dropFile ? 0 : 2) << caller.ScreenText();
    EXPECT_EQ(answered, dropFile) << caller.ScreenText();
    EXPECT_EQ(caller.Shows("This door is not set up yet."), !dropFile) << caller.ScreenText();
    EXPECT_EQ(line.client.Transcript().find("brimquil:"), std::string::npos)
        << line.client.Transcript();
    if (dropFile) {
      EXPECT_EQ(ReadBytes(dir.Path() / "guest/DORINFO1.DEF"), kGuest);
      // No one negotiated on inetd's fresh connection: the door is its telnet server.
      EXPECT_NE(line.client.Negotiations().find("WILL 1"), std::string::npos)
          << line.client.Negotiations();
    }
  }
}

// The systemd recipe, with systemd's own socket activation: one door per connection, the
// connection on descriptor 3.
TEST(SystemdDoor, SocketActivationWithAcceptServesEachConnection) {
  const char* activate = "/usr/bin/systemd-socket-activate";
  if (access(activate, X_OK) != 0) GTEST_SKIP() << "no systemd-socket-activate here";
  TempDir dir;
  std::filesystem::create_directory(dir.Path() / "guest");
  WriteBytes(dir.Path() / "guest/DORINFO1.DEF", kGuest);
  const uint16_t port = FreeLoopbackPort();
  pid_t listener = fork();
  if (listener == 0) {
    if (chdir(dir.Path().c_str()) != 0) _exit(126);
    // Its notes on each connection would fill the test's output.
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDERR_FILENO);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    execl(activate, activate, "-l", address.c_str(), "-a", kDoor.c_str(), "--comm=socket:3",
          "--telnet-server", "--dropfile=guest/DORINFO1.DEF", "/KEEP", "/Q",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  for (int call = 0; call < 2; ++call) {
    TelnetClient client(port);
    ASSERT_TRUE(client.Connected());
    AnsiTerminal caller(AnsiTerminal::Flavor::kAnsiBbs);
    const long long end = brim::MonotonicMs() + 8000;
    while (!caller.Shows(kQuestion) && brim::MonotonicMs() < end) client.Pump(caller, 20);
    ASSERT_TRUE(caller.Shows(kQuestion)) << caller.ScreenText();
    client.Send("N");
    while (!client.ServerClosed() && brim::MonotonicMs() < end) client.Pump(caller, 20);
    EXPECT_TRUE(client.ServerClosed()) << call;
    EXPECT_TRUE(caller.Shows("Aborted.")) << caller.ScreenText();
    EXPECT_NE(client.Negotiations().find("WILL 1"), std::string::npos) << client.Negotiations();
  }
  kill(listener, SIGTERM);
  waitpid(listener, nullptr, 0);
}

// Started without a terminal, as a BBS starts a socket door, the door draws no console and so
// never loads the console's library, whose pages and relocations each node would pay.
TEST(SocketDoor, WithoutATerminalTheDoorServesTheCallerAndNeverLoadsNcurses) {
#if !BRIM_CURSES_ON_DEMAND
  GTEST_SKIP() << "this build links ncursesw in";
#endif
  TempDir dir;
  WriteBytes(dir.Path() / "door32.sys", kDoor32);
  CallerConnection line;
  HeadlessProcess door({kDoor, "/Q"}, dir.Path(), {"BRIMQUIL_RUNTIME_DIR=" + dir.Path().string()},
                       dir.Path() / "errors", std::nullopt, line.bbsSide);
  line.HandedOver();
  AnsiTerminal caller(AnsiTerminal::Flavor::kAnsiBbs);
  const long long end = brim::MonotonicMs() + 8000;
  while (!caller.Shows(kQuestion) && brim::MonotonicMs() < end) line.client.Pump(caller, 20);
  ASSERT_TRUE(caller.Shows(kQuestion)) << caller.ScreenText();
  const std::string maps = ReadBytes("/proc/" + std::to_string(door.Pid()) + "/maps");
  EXPECT_EQ(maps.find("libncursesw"), std::string::npos) << maps;
  EXPECT_EQ(maps.find("libtinfo"), std::string::npos) << maps;
  line.client.Send("N");
  EXPECT_EQ(door.WaitExit(), 0);
  EXPECT_EQ(ReadBytes(dir.Path() / "errors"), "");
}

// A BBS that runs the door in a pty gives it the caller's terminal on standard error too: the
// caller gets the notice, and the sysop's line goes to syslog only, not onto the caller's screen.
TEST(StdioDoor, NoDropFileIsTheNoticeOnlyOnTheCallersTerminal) {
  if (UnderEmulation()) {
    GTEST_SKIP() << "qemu-user answers tcgetsid (TIOCGSID) wrongly, so the door under it cannot "
                    "tell that standard input is its own controlling terminal";
  }
  TempDir dir;
  AnsiTerminal caller(AnsiTerminal::Flavor::kAnsiBbs);
  PtyProcess door({kDoor, "--comm=stdio", "/Q"}, dir.Path(), 25, 80, {"TERM=ansi"});
  EXPECT_EQ(door.WaitExit(caller, 2000), 2);
  EXPECT_TRUE(caller.Shows("This door is not set up yet. Please tell the sysop."))
      << caller.ScreenText();
  EXPECT_FALSE(caller.Shows("brimquil:")) << caller.ScreenText();
}

}  // namespace
}  // namespace brim::test
