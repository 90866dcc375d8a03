// brimwatch and the door's console socket: a door with no terminal, as a BBS runs it, and the
// sysop's console reached from another terminal.

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <cerrno>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "platform/console/console_protocol.h"
#include "platform/console/console_socket.h"
#include "support/ansi_terminal.h"
#include "support/headless_process.h"
#include "support/pty_process.h"
#include "support/scenario.h"
#include "support/telnet_client.h"
#include "watch/console_connect.h"
#include "watch/node_listing.h"

namespace brim::test {
namespace {

namespace fs = std::filesystem;

const std::string kDoor = BRIM_BUILD_DIR "/src/brimquil";
const std::string kWatch = BRIM_BUILD_DIR "/src/brimwatch";
const std::string kQuestion = " Post a AutoMessage (Y/[N]) _";
const std::string kF10 = "\x1b[21~";
const std::string kAltC =
    "\x1b"
    "c";

// Polls done() for up to limitMs, running pump between polls.
bool Until(const std::function<bool()>& done, const std::function<void()>& pump,
           int limitMs = 8000) {
  for (int waited = 0; waited < limitMs; waited += 20) {
    if (done()) return true;
    pump();
  }
  return done();
}

// The number after a label on the watcher's screen ("Secs Left:"), or -1.
int NumberAfter(const AnsiTerminal& screen, const std::string& label) {
  const std::regex pattern(label + " *([0-9]+)");
  for (int row = 1; row <= screen.Rows(); ++row) {
    std::smatch match;
    const std::string text = screen.RowText(row);
    if (std::regex_search(text, match, pattern)) return std::stoi(match[1]);
  }
  return -1;
}

// A folder for the doors' console sockets, of this test alone.
struct Runtime {
  TempDir dir;
  std::string Env() const { return "BRIMQUIL_RUNTIME_DIR=" + dir.Path().string(); }
  fs::path Socket(const std::string& name) const { return dir.Path() / name; }
  bool Has(const std::string& name) const { return fs::exists(fs::symlink_status(Socket(name))); }
  void WaitFor(const std::string& name) const {
    Until([&] { return Has(name); }, [] { usleep(20000); }, 5000);
  }
};

// A headless door in a folder of its own with the caller's drop file and one AutoMessage.
struct HeadlessDoor {
  HeadlessDoor(const Runtime& runtime, std::vector<std::string> options) {
    WriteBytes(dir.Path() / "DORINFO1.DEF", RemoteDropFile());
    WriteBytes(dir.Path() / "BRIMQUIL.DAT", StoreLine("Sysop", "Welcome to the board", ThisYear()));
    std::vector<std::string> argv{kDoor};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back("/Q");
    process.emplace(argv, dir.Path(), std::vector<std::string>{runtime.Env()},
                    dir.Path() / "door.err");
  }
  std::string Errors() const { return ReadBytes(dir.Path() / "door.err"); }
  TempDir dir;
  std::optional<HeadlessProcess> process;
};

struct Watcher {
  Watcher(const Runtime& runtime, const std::string& target)
      : process({kWatch, target}, runtime.dir.Path(), 25, 80,
                {"TERM=xterm-256color", runtime.Env()}),
        screen(AnsiTerminal::Flavor::kXterm) {}
  PtyProcess process;
  AnsiTerminal screen;
};

TEST(Watcher, DrivesTheConsoleOfAHeadlessDoorServingATelnetCaller) {
  Runtime runtime;
  const uint16_t port = FreeLoopbackPort();
  HeadlessDoor door(runtime, {"--listen=127.0.0.1:" + std::to_string(port)});
  TelnetClient client(port);
  ASSERT_TRUE(client.Connected());
  AnsiTerminal caller(AnsiTerminal::Flavor::kAnsiBbs);
  auto pumpCaller = [&] { client.Pump(caller, 20); };
  ASSERT_TRUE(Until([&] { return caller.Shows(kQuestion); }, pumpCaller)) << caller.ScreenText();
  ASSERT_TRUE(runtime.Has("node1.sock")) << door.Errors();
  EXPECT_EQ(fs::status(runtime.Socket("node1.sock")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // The listing tells this door from others on node 1 by its pid and its caller's address.
  const auto status = AskStatus(runtime.Socket("node1.sock").string());
  ASSERT_TRUE(status);
  EXPECT_EQ(status->pid, door.process->Pid());
  EXPECT_EQ(status->address, "127.0.0.1");
  EXPECT_EQ(status->line, "telnet");

  Watcher watcher(runtime, "1");
  auto pumpBoth = [&] {
    client.Pump(caller, 10);
    watcher.process.Pump(watcher.screen, 10);
  };
  ASSERT_TRUE(Until([&] { return watcher.screen.Shows(kQuestion); }, pumpBoth))
      << watcher.screen.ScreenText();
  EXPECT_TRUE(watcher.screen.Shows("Welcome to the board")) << watcher.screen.ScreenText();
  EXPECT_TRUE(watcher.screen.Shows("User: JOHN SMITH")) << watcher.screen.ScreenText();
  EXPECT_TRUE(watcher.screen.Shows("(REMOTE)")) << watcher.screen.ScreenText();

  // F10 from the watcher is the sysop's key: 60 more seconds on the door's status bar.
  const int before = NumberAfter(watcher.screen, "Secs Left:");
  ASSERT_GT(before, 0) << watcher.screen.ScreenText();
  watcher.process.Type(kF10);
  ASSERT_TRUE(
      Until([&] { return NumberAfter(watcher.screen, "Secs Left:") > before + 30; }, pumpBoth))
      << watcher.screen.ScreenText();

  // Chat: started, typed and ended from the watcher; the text reaches the caller.
  watcher.process.Type(kAltC);
  ASSERT_TRUE(Until([&] { return caller.Shows("SysOp Breaking in for Chat..."); }, pumpBoth))
      << caller.ScreenText();
  ASSERT_TRUE(Until([&] { return watcher.screen.Shows("FROZE"); }, pumpBoth))
      << watcher.screen.ScreenText();
  watcher.process.Type("hello caller");
  ASSERT_TRUE(Until([&] { return caller.Shows("hello caller"); }, pumpBoth)) << caller.ScreenText();
  watcher.process.Type("\x1b");
  ASSERT_TRUE(
      Until([&] { return !caller.Shows("hello caller") && caller.Shows(kQuestion); }, pumpBoth))
      << caller.ScreenText();

  // Ctrl-] leaves the door alone.
  watcher.process.Type("\x1d");
  EXPECT_EQ(watcher.process.WaitExit(watcher.screen), 0);
  EXPECT_TRUE(watcher.screen.Shows("brimwatch: detached from node 1"))
      << watcher.screen.ScreenText();
  EXPECT_EQ(client.Transcript().find('\x1d'), std::string::npos);
  pumpCaller();
  EXPECT_FALSE(door.process->Ended());

  client.Send("N");
  ASSERT_TRUE(Until([&] { return caller.Shows("Aborted."); }, pumpCaller)) << caller.ScreenText();
  EXPECT_EQ(door.process->WaitExit(), 0) << door.Errors();
  EXPECT_FALSE(runtime.Has("node1.sock"));
}

TEST(Watcher, KeepsTheLastFrameAndSaysTheNodeEnded) {
  Runtime runtime;
  HeadlessDoor door(runtime, {"--node=4", "/L"});
  runtime.WaitFor("node4.sock");
  Watcher watcher(runtime, runtime.Socket("node4.sock").string());
  ASSERT_TRUE(watcher.process.WaitFor(watcher.screen, kQuestion)) << watcher.screen.ScreenText();
  watcher.process.Type("N");
  EXPECT_EQ(watcher.process.WaitExit(watcher.screen), 0);
  EXPECT_TRUE(watcher.screen.Shows("brimwatch: node 4 ended")) << watcher.screen.ScreenText();
  EXPECT_TRUE(watcher.screen.Shows("Aborted.")) << watcher.screen.ScreenText();
  EXPECT_FALSE(watcher.screen.AltScreen());
  EXPECT_EQ(door.process->WaitExit(), 0);
  EXPECT_FALSE(runtime.Has("node4.sock"));
}

// A door in a terminal of its own keeps it; a watcher sees the same and may answer for it.
TEST(Watcher, ADoorWithItsOwnTerminalIsWatchedToo) {
  Runtime runtime;
  TempDir folder;
  PtyProcess door({kDoor, "/L", "/Q"}, folder.Path(), 25, 80,
                  {"TERM=xterm-256color", runtime.Env()});
  AnsiTerminal console(AnsiTerminal::Flavor::kXterm);
  ASSERT_TRUE(door.WaitFor(console, kQuestion)) << console.ScreenText();
  Watcher watcher(runtime, "1");
  ASSERT_TRUE(watcher.process.WaitFor(watcher.screen, kQuestion)) << watcher.screen.ScreenText();
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(watcher.screen.RowText(row), console.RowText(row));
  watcher.process.Type("N");
  EXPECT_EQ(watcher.process.WaitExit(watcher.screen), 0);
  EXPECT_EQ(door.WaitExit(console), 0);
  EXPECT_TRUE(console.Shows("Aborted.")) << console.ScreenText();
}

TEST(Watcher, ListsTheLiveNodesAndTheirSocketsGoOnSigterm) {
  Runtime runtime;
  HeadlessDoor one(runtime, {"--node=1", "/L"});
  HeadlessDoor two(runtime, {"--node=2", "/L"});
  for (const char* name : {"node1.sock", "node2.sock"}) {
    const std::string path = runtime.Socket(name).string();
    ASSERT_TRUE(Until(
        [&] {
          auto status = AskStatus(path);
          return status && status->stage == "board";
        },
        [] { usleep(50000); }));
  }
  TempDir out;
  HeadlessProcess listing({kWatch}, out.Path(), {runtime.Env()}, out.Path() / "listing");
  ASSERT_EQ(listing.WaitExit(), 0);
  const std::string text = ReadBytes(out.Path() / "listing");
  EXPECT_TRUE(std::regex_search(text, std::regex("\n +1  .*LOCAL .*node1\\.sock\n"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("\n +2  .*LOCAL .*node2\\.sock\n"))) << text;

  kill(one.process->Pid(), SIGTERM);
  kill(two.process->Pid(), SIGTERM);
  EXPECT_EQ(one.process->WaitExit(), 0);
  EXPECT_EQ(two.process->WaitExit(), 0);
  EXPECT_FALSE(runtime.Has("node1.sock"));
  EXPECT_FALSE(runtime.Has("node2.sock"));

  HeadlessProcess none({kWatch}, out.Path(), {runtime.Env()}, out.Path() / "none");
  ASSERT_EQ(none.WaitExit(), 0);
  EXPECT_EQ(ReadBytes(out.Path() / "none").rfind("No live node (looked in ", 0), 0u);
}

TEST(Watcher, AttachErrorsAreOneLineAndExitCode2) {
  Runtime runtime;
  TempDir out;
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string starts;
  };
  const Case cases[] = {
      {{"7"}, 2, "brimwatch: no door on node 7: none answered in " + runtime.dir.Path().string()},
      {{"--pid=4711"}, 2, "brimwatch: no door with pid 4711: none answered in "},
      {{"--pid=x"}, 2, "brimwatch: a pid is a number: --pid=x"},
      {{"1", "2"}, 2, "brimwatch: give one node, one pid or one socket path"},
      {{"70000"}, 2, "brimwatch: a node number is 1 to 65535"},
  };
  int run = 0;
  for (const Case& c : cases) {
    std::vector<std::string> argv{kWatch};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const fs::path output = out.Path() / std::to_string(run++);
    HeadlessProcess watcher(argv, out.Path(), {runtime.Env()}, output);
    EXPECT_EQ(watcher.WaitExit(), c.code) << c.args[0];
    EXPECT_EQ(ReadBytes(output).rfind(c.starts, 0), 0u) << ReadBytes(output);
  }
}

// A second SIGTERM ends the door at once, in the signal handler: the socket goes there too.
TEST(Watcher, TheSocketGoesWhenASecondSignalEndsTheDoorAtOnce) {
  Runtime runtime;
  HeadlessDoor door(runtime, {"--node=3", "/L"});
  runtime.WaitFor("node3.sock");
  for (int sent = 0; sent < 50 && !door.process->Ended(); ++sent) {
    kill(door.process->Pid(), SIGTERM);
    door.process->WaitExit(100);
  }
  ASSERT_TRUE(door.process->Ended());
  EXPECT_FALSE(runtime.Has("node3.sock"));
}

// The error trap ends the run with code 1; the socket, made at the start for --node, goes too.
TEST(Watcher, TheSocketGoesWhenTheErrorTrapEndsTheDoor) {
  Runtime runtime;
  TempDir folder;
  fs::create_directory(folder.Path() / "BRIMQUIL.DAT");  // the store cannot be read
  HeadlessProcess door({kDoor, "--node=8", "/L", "/Q"}, folder.Path(), {runtime.Env()},
                       folder.Path() / "door.err");
  EXPECT_EQ(door.WaitExit(), 1);
  const std::string errors = ReadBytes(folder.Path() / "door.err");
  EXPECT_EQ(errors.find("console socket"), std::string::npos) << errors;
  EXPECT_TRUE(fs::is_empty(runtime.dir.Path()));
}

TEST(Watcher, SocketsOfKilledDoorsAreClearedAndALiveOneIsLeftAlone) {
  Runtime runtime;
  HeadlessDoor killed(runtime, {"--node=5", "/L"});
  runtime.WaitFor("node5.sock");
  kill(killed.process->Pid(), SIGKILL);
  killed.process->WaitExit();
  ASSERT_TRUE(runtime.Has("node5.sock"));
  EXPECT_FALSE(AskStatus(runtime.Socket("node5.sock").string()));
  {
    Watcher late(runtime, runtime.Socket("node5.sock").string());
    EXPECT_EQ(late.process.WaitExit(late.screen), 2);
    EXPECT_TRUE(late.screen.Shows("node5.sock: the door is gone")) << late.screen.ScreenText();
  }

  HeadlessDoor next(runtime, {"--node=5", "/L"});
  ASSERT_TRUE(Until([&] { return AskStatus(runtime.Socket("node5.sock").string()).has_value(); },
                    [] { usleep(20000); }));
  // A second door on the node goes beside the live one; that is normal, a notice in syslog.
  std::optional<HeadlessDoor> second(std::in_place, runtime,
                                     std::vector<std::string>{"--node=5", "/L"});
  const std::string beside = "node5-" + std::to_string(second->process->Pid()) + ".sock";
  runtime.WaitFor(beside);
  EXPECT_TRUE(AskStatus(runtime.Socket(beside).string()).has_value());
  EXPECT_EQ(second->Errors(), "");
  EXPECT_TRUE(AskStatus(runtime.Socket("node5.sock").string()).has_value());

  // Killed too, it leaves its socket beside; the next door on the node clears it.
  kill(second->process->Pid(), SIGKILL);
  second->process->WaitExit();
  ASSERT_TRUE(runtime.Has(beside));
  HeadlessDoor third(runtime, {"--node=5", "/L"});
  runtime.WaitFor("node5-" + std::to_string(third.process->Pid()) + ".sock");
  EXPECT_FALSE(runtime.Has(beside));
  EXPECT_TRUE(runtime.Has("node5.sock"));
}

// The socket's mode is opened up, as a careless sysop might: the door still checks who the
// peer is and closes another user's connection before saying anything.
TEST(Watcher, AnotherUserIsClosedAtOnce) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  Runtime runtime;
  HeadlessDoor door(runtime, {"--node=6", "/L"});
  runtime.WaitFor("node6.sock");
  chmod(runtime.dir.Path().c_str(), 0755);
  chmod(runtime.Socket("node6.sock").c_str(), 0666);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    Connection connection = ConnectConsole(runtime.Socket("node6.sock").string());
    if (connection.fd < 0) _exit(4);
    std::string hello;
    console::Append(hello, console::kHello,
                    console::EncodeHello({console::kVersion, console::kAttach}));
    send(connection.fd, hello.data(), hello.size(), MSG_NOSIGNAL);
    timeval limit{3, 0};
    setsockopt(connection.fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    char byte;
    const ssize_t got = read(connection.fd, &byte, 1);
    // The door closed with the hello unread, which a UNIX socket reports as a reset.
    _exit(got == 0 || (got < 0 && errno == ECONNRESET) ? 0 : 5);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: no setuid, 4: no connection, 5: not closed at once";
  EXPECT_TRUE(AskStatus(runtime.Socket("node6.sock").string()).has_value());
}

// Clients of the door's own user that connect and never say hello, each reopened as soon as
// the door lets it go: the listing still finds the node every time.
TEST(Watcher, SilentPeersNeverKeepTheListingOut) {
  Runtime runtime;
  HeadlessDoor door(runtime, {"--node=9", "/L"});
  const std::string path = runtime.Socket("node9.sock").string();
  ASSERT_TRUE(Until([&] { return AskStatus(path).has_value(); }, [] { usleep(20000); }));
  std::atomic<bool> done{false};
  std::thread crowd([&] {
    std::vector<pollfd> peers;
    while (!done) {
      std::erase_if(peers, [](const pollfd& peer) {
        if (peer.revents == 0) return false;
        close(peer.fd);
        return true;
      });
      while (peers.size() < 2 * ConsoleSocket::kMostPeers) {
        peers.push_back({ConnectConsole(path).fd, POLLIN, 0});
      }
      poll(peers.data(), peers.size(), 5);
    }
    for (const pollfd& peer : peers) close(peer.fd);
  });
  TempDir out;
  int listed = 0;
  const int tries = 20;
  for (int i = 0; i < tries; ++i) {
    const fs::path output = out.Path() / std::to_string(i);
    HeadlessProcess listing({kWatch}, out.Path(), {runtime.Env()}, output);
    listing.WaitExit();
    const std::string text = ReadBytes(output);
    listed += text.find("node9.sock\n") != std::string::npos;
    EXPECT_NE(text.find("node9.sock\n"), std::string::npos) << text;
  }
  done = true;
  crowd.join();
  EXPECT_EQ(listed, tries);
}

// A watcher that attaches and never reads holds nothing up: the caller's answer ends the visit
// as quickly as without it.
TEST(Watcher, OneThatNeverReadsDoesNotHoldTheDoorUp) {
  Runtime runtime;
  const uint16_t port = FreeLoopbackPort();
  HeadlessDoor door(runtime, {"--listen=127.0.0.1:" + std::to_string(port)});
  TelnetClient client(port);
  AnsiTerminal caller(AnsiTerminal::Flavor::kAnsiBbs);
  auto pumpCaller = [&] { client.Pump(caller, 20); };
  ASSERT_TRUE(Until([&] { return caller.Shows(kQuestion); }, pumpCaller)) << caller.ScreenText();
  Connection stalled = ConnectConsole(runtime.Socket("node1.sock").string());
  ASSERT_GE(stalled.fd, 0) << stalled.error;
  std::string hello;
  console::Append(hello, console::kHello,
                  console::EncodeHello({console::kVersion, console::kAttach}));
  send(stalled.fd, hello.data(), hello.size(), MSG_NOSIGNAL);
  // A few seconds of frames, none of them read.
  for (int i = 0; i < 60; ++i) pumpCaller();
  client.Send("N");
  ASSERT_TRUE(Until([&] { return caller.Shows("Aborted."); }, pumpCaller, 2000))
      << caller.ScreenText();
  EXPECT_EQ(door.process->WaitExit(3000), 0) << door.Errors();
  EXPECT_FALSE(runtime.Has("node1.sock"));
  close(stalled.fd);
}

}  // namespace
}  // namespace brim::test
