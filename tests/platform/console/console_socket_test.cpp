// The door's side of the console socket, on a real UNIX socket in a folder of the test's own.

#include "platform/console/console_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/console/console_place.h"
#include "support/diagnostic_capture.h"
#include "support/scenario.h"
#include "watch/console_connect.h"

namespace brim::test {
namespace {

using namespace brim::console;

// A door's socket and one peer, with the door's wait done by hand.
struct Bench {
  Bench() : socket(ConsoleSocket::Open((dir.Path() / "node1.sock").string(), 1)) {
    if (!socket) return;
    peer = ConnectConsole(socket->Path()).fd;
    Service();
  }
  ~Bench() {
    if (peer >= 0) close(peer);
  }
  void Service() {
    std::vector<pollfd> fds;
    socket->AddPollFds(fds);
    poll(fds.data(), fds.size(), 50);
    socket->Service(fds.data(), fds.size(), screen, now);
  }
  void Say(uint8_t type, std::string_view payload) {
    std::string bytes;
    Append(bytes, type, payload);
    send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    Service();
  }
  // Everything the door has sent, read until it stops for a moment or closes; frames and
  // changes are put on shown, as a watcher does.
  std::vector<Message> Heard(bool* closed = nullptr) {
    std::vector<Message> messages;
    for (;;) {
      pollfd ready{peer, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) break;
      char bytes[65536];
      ssize_t got = read(peer, bytes, sizeof bytes);
      if (got <= 0) {
        if (closed) *closed = true;
        break;
      }
      reader.Feed(std::string_view(bytes, static_cast<size_t>(got)));
      while (auto message = reader.Next()) {
        if (message->type == kFrame) {
          EXPECT_TRUE(DecodeFrame(message->payload, shown));
        } else if (message->type == kChanges) {
          EXPECT_TRUE(DecodeChanges(message->payload, shown));
        }
        messages.push_back(*message);
      }
    }
    return messages;
  }
  bool ShowsTheScreen() const { return Snapshot(shown) == Snapshot(screen); }

  TempDir dir;
  LocalScreen screen;
  LocalScreen shown;  // the watcher's screen
  MonoMs now = 0;     // the door's clock, moved by hand
  std::unique_ptr<ConsoleSocket> socket;
  int peer = -1;
  Reader reader;
};

TEST(ConsoleSocket, AWatcherGetsTheWholeScreenOnceThenOnlyWhatChanged) {
  Bench b;
  ASSERT_TRUE(b.socket);
  b.screen.Write("Post a AutoMessage");
  b.Say(kHello, EncodeHello({kVersion, kAttach}));
  auto heard = b.Heard();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].type, kFrame);
  EXPECT_TRUE(b.ShowsTheScreen());
  b.screen.MoveTo(24, 80);
  b.screen.Write("7");
  b.socket->Publish(b.screen);
  b.socket->Publish(b.screen);  // nothing new: nothing sent
  heard = b.Heard();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].type, kChanges);
  EXPECT_LT(heard[0].payload.size(), 12u);
  EXPECT_TRUE(b.ShowsTheScreen());
  // When nearly everything changed, the whole screen is the smaller message.
  for (int row = 1; row <= LocalScreen::kRows; ++row) {
    b.screen.MoveTo(row, 1);
    b.screen.Write(std::string(80, static_cast<char>('a' + row)));
  }
  b.socket->Publish(b.screen);
  heard = b.Heard();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].type, kFrame);
  EXPECT_TRUE(b.ShowsTheScreen());
}

TEST(ConsoleSocket, AWatcherThatStopsReadingCatchesUpWithATrueScreen) {
  Bench b;
  ASSERT_TRUE(b.socket);
  b.Say(kHello, EncodeHello({kVersion, kAttach}));
  EXPECT_TRUE(b.socket->Watched());
  // Far more frames than the socket buffer holds, each different, none read meanwhile.
  for (int i = 0; i < 3000; ++i) {
    b.screen.MoveTo(1, 1);
    b.screen.Write(std::to_string(i) + std::string(70, static_cast<char>('a' + i % 26)));
    b.screen.MoveTo(2 + i % 20, 1);
    b.screen.Write(std::to_string(i * 7919));
    b.socket->Publish(b.screen);
  }
  std::vector<Message> heard;
  for (int round = 0; round < 50; ++round) {
    auto more = b.Heard();
    heard.insert(heard.end(), more.begin(), more.end());
    b.Service();
    if (more.empty()) break;
  }
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front().type, kHello);
  EXPECT_LT(heard.size(), 3000u);  // screens it had no room for were never queued
  EXPECT_TRUE(b.ShowsTheScreen());
}

TEST(ConsoleSocket, TwoWatchersSeeTheSameFramesAndEitherMayType) {
  Bench door;
  ASSERT_TRUE(door.socket);
  int second = ConnectConsole(door.socket->Path()).fd;
  ASSERT_GE(second, 0);
  door.Service();
  std::string hello;
  Append(hello, kHello, EncodeHello({kVersion, kAttach}));
  send(second, hello.data(), hello.size(), MSG_NOSIGNAL);
  door.Say(kHello, EncodeHello({kVersion, kAttach}));
  door.screen.Write("seen by both");
  door.socket->Publish(door.screen);
  EXPECT_FALSE(door.Heard().empty());
  EXPECT_TRUE(door.ShowsTheScreen());
  std::swap(door.peer, second);
  Reader fresh;
  std::swap(door.reader, fresh);
  door.shown = LocalScreen();
  EXPECT_FALSE(door.Heard().empty());
  EXPECT_TRUE(door.ShowsTheScreen());
  door.Say(kKey, "2");  // from the second watcher, whose connection is door.peer now
  std::swap(door.peer, second);
  door.Say(kKey, "1");
  EXPECT_EQ(std::vector<Key>(door.socket->Keys().begin(), door.socket->Keys().end()),
            (std::vector<Key>{"2", "1"}));
  close(second);
}

TEST(ConsoleSocket, AWatcherOfAnotherVersionIsToldSoAndClosed) {
  Bench b;
  ASSERT_TRUE(b.socket);
  b.Say(kHello, EncodeHello({kVersion + 1, kAttach}));
  bool closed = false;
  auto heard = b.Heard(&closed);
  b.Service();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(DecodeHello(heard[0].payload)->version, kVersion);
  EXPECT_EQ(heard[1].type, kRefused);
  EXPECT_NE(heard[1].payload.find("console protocol " + std::to_string(kVersion)),
            std::string::npos)
      << heard[1].payload;
  EXPECT_TRUE(closed || b.Heard(&closed).empty());
  EXPECT_FALSE(b.socket->Watched());
}

TEST(ConsoleSocket, KeysAreTakenOnlyFromAnAttachedWatcherAndOnlyWellFormed) {
  Bench b;
  ASSERT_TRUE(b.socket);
  b.Say(kKey, "Y");  // before the hello: not a watcher yet
  b.Say(kHello, EncodeHello({kVersion, kAttach}));
  b.Say(kKey, ExtendedKey(scan::kF10));
  b.Say(kKey, "xy");
  b.Say(kKey, "");
  b.Say(kKey, "N");
  EXPECT_EQ(std::vector<Key>(b.socket->Keys().begin(), b.socket->Keys().end()),
            (std::vector<Key>{ExtendedKey(scan::kF10), "N"}));
  for (size_t i = 0; i < ConsoleSocket::kMostKeys + 10; ++i) b.Say(kKey, "z");
  EXPECT_EQ(b.socket->Keys().size(), ConsoleSocket::kMostKeys);
  // A length beyond what a watcher ever says ends that watcher.
  b.Say(kKey, std::string(200, 'q'));
  b.Heard();
  b.Service();
  EXPECT_FALSE(b.socket->Watched());
}

TEST(ConsoleSocket, APeerThatNeverSaysHelloIsClosedAfterItsTime) {
  Bench b;
  ASSERT_TRUE(b.socket);
  b.now += ConsoleSocket::kHelloWithinMs;
  b.Service();
  bool closed = false;
  EXPECT_TRUE(b.Heard(&closed).empty());  // the door greets only a peer that greeted
  EXPECT_FALSE(closed);
  b.now += 1;
  b.Service();
  b.Heard(&closed);
  EXPECT_TRUE(closed);
}

// Peers of the door's own user that connect and never say hello, more of them than there are
// places and more coming all the time: a watcher that says hello as it connects is served.
TEST(ConsoleSocket, SilentPeersNeverKeepAWatcherOut) {
  Bench b;
  ASSERT_TRUE(b.socket);
  b.socket->SetStatus({1, "JOHN SMITH", "LOCAL", "board", 60, 1, ""});
  std::vector<int> silent;
  auto crowd = [&] {
    for (size_t i = 0; i < ConsoleSocket::kMostPeers; ++i) {
      silent.push_back(ConnectConsole(b.socket->Path()).fd);
      b.Service();
    }
  };
  crowd();
  for (int attempt = 0; attempt < 5; ++attempt) {
    Connection watcher = ConnectConsole(b.socket->Path());
    std::string hello;
    Append(hello, kHello, EncodeHello({kVersion, kList}));
    send(watcher.fd, hello.data(), hello.size(), MSG_NOSIGNAL);
    b.Service();
    b.Service();
    std::swap(b.peer, watcher.fd);
    b.reader = Reader();
    auto heard = b.Heard();
    std::swap(b.peer, watcher.fd);
    close(watcher.fd);
    ASSERT_EQ(heard.size(), 2u) << "attempt " << attempt;
    EXPECT_EQ(heard[1].type, kStatus);
    crowd();
  }
  for (int fd : silent) close(fd);
}

TEST(ConsoleSocket, AListingPeerGetsTheStatusAndIsClosed) {
  Bench b;
  ASSERT_TRUE(b.socket);
  b.socket->SetStatus({1, "JOHN SMITH", "stdio", "chat", 42, 4711, "192.0.2.9"});
  b.Say(kHello, EncodeHello({kVersion, kList}));
  bool closed = false;
  auto heard = b.Heard(&closed);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(DecodeStatus(heard[1].payload),
            (ConsoleStatus{1, "JOHN SMITH", "stdio", "chat", 42, 4711, "192.0.2.9"}));
  EXPECT_TRUE(closed);
  EXPECT_FALSE(b.socket->Watched());
}

// A socket file whose door is gone, as SIGKILL leaves it: bound once, never removed.
void LeaveStaleSocket(const std::filesystem::path& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address;
  ASSERT_TRUE(SocketAddress(path.string(), address));
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

TEST(ConsoleSocket, PlacingClearsTheSocketsOfGoneDoorsOnItsNode) {
  TempDir dir;
  const auto at = [&](const char* name) { return dir.Path() / name; };
  for (const char* name : {"node3.sock", "node3-999.sock", "node3-4242.sock", "node30.sock"}) {
    LeaveStaleSocket(at(name));
  }
  WriteBytes(at("node3-77.sock"), "");  // not a socket: not ours to remove
  auto live = ConsoleSocket::Open(at("node3-1000.sock").string(), 3);
  ASSERT_TRUE(live);
  auto socket = ConsoleSocket::Open(at("node3.sock").string(), 3);
  ASSERT_TRUE(socket);
  EXPECT_EQ(socket->Path(), at("node3.sock").string());
  auto there = [&](const char* name) { return std::filesystem::exists(symlink_status(at(name))); };
  EXPECT_FALSE(there("node3-999.sock"));
  EXPECT_FALSE(there("node3-4242.sock"));
  EXPECT_TRUE(there("node3-1000.sock"));  // its door is alive
  EXPECT_TRUE(there("node30.sock"));      // another node's
  EXPECT_TRUE(there("node3-77.sock"));
}

// A door that shares its node number with another (systemd's, inetd's) goes beside it, which
// is normal and only noted; anything else at the socket's path is named for what it is.
TEST(ConsoleSocket, WhatIsAtTheSocketsPathIsSaid) {
  TempDir dir;
  const auto path = [&](const char* name) { return (dir.Path() / name).string(); };
  auto first = ConsoleSocket::Open(path("node1.sock"), 1);
  WriteBytes(dir.Path() / "node2.sock", "planted");
  std::filesystem::create_symlink("/etc/passwd", dir.Path() / "node3.sock");
  std::filesystem::create_symlink(dir.Path() / "nowhere", dir.Path() / "node4.sock");
  struct Case {
    const char* name;
    int node;
    std::string notice, warning;
  };
  const std::string beside = "-" + std::to_string(getpid()) + ".sock";
  const Case cases[] = {
      {"node1.sock", 1,
       "console socket " + path("node1.sock") + " is in use by another door on node 1; this " +
           "door's console socket is " + path("node1") + beside,
       ""},
      {"node2.sock", 2, "",
       "console socket " + path("node2.sock") + " is a regular file, not a console socket; " +
           "this door's console socket is " + path("node2") + beside},
      {"node3.sock", 3, "", "console socket " + path("node3.sock") + " is a symbolic link"},
      {"node4.sock", 4, "", "console socket " + path("node4.sock") + " is a symbolic link"},
  };
  for (const Case& c : cases) {
    DiagnosticCapture told;
    auto socket = ConsoleSocket::Open(path(c.name), c.node);
    ASSERT_TRUE(socket) << c.name;
    EXPECT_EQ(socket->Path(), path(c.name).substr(0, path(c.name).size() - 5) + beside);
    EXPECT_EQ(told.notices,
              c.notice.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.notice});
    ASSERT_EQ(told.warnings.size(), c.warning.empty() ? 0u : 1u) << c.name;
    if (!c.warning.empty()) {
      EXPECT_EQ(told.warnings[0].rfind(c.warning, 0), 0u) << told.warnings[0];
    }
  }
  EXPECT_EQ(ReadBytes(dir.Path() / "node2.sock"), "planted");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "node3.sock"));
}

TEST(ConsoleSocket, TheSocketFileGoesWithTheDoor) {
  TempDir dir;
  const std::filesystem::path path = dir.Path() / "node9.sock";
  {
    auto socket = ConsoleSocket::Open(path.string(), 9);
    ASSERT_TRUE(socket);
    EXPECT_TRUE(std::filesystem::is_socket(path));
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
}

}  // namespace
}  // namespace brim::test
