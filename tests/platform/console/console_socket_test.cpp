// The door's side of the console socket, on a real UNIX socket in a folder of the test's own.

#include "platform/console/console_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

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
  // Everything the door has sent, read until it stops for a moment or closes.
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
      while (auto message = reader.Next()) messages.push_back(*message);
    }
    return messages;
  }

  TempDir dir;
  LocalScreen screen;
  MonoMs now = 0;  // the door's clock, moved by hand
  std::unique_ptr<ConsoleSocket> socket;
  int peer = -1;
  Reader reader;
};

TEST(ConsoleSocket, AWatcherThatStopsReadingGetsOnlyTheNewestFrameWhenItReadsAgain) {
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
  EXPECT_LT(heard.size(), 3000u);  // frames that were queued behind were replaced
  ASSERT_EQ(heard.back().type, kFrame);
  EXPECT_EQ(heard.back().payload, EncodeFrame(b.screen));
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
  const std::vector<Message> first = door.Heard();
  std::swap(door.peer, second);
  Reader fresh;
  std::swap(door.reader, fresh);
  const std::vector<Message> other = door.Heard();
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(other.empty());
  EXPECT_EQ(first.back().payload, EncodeFrame(door.screen));
  EXPECT_EQ(other.back().payload, EncodeFrame(door.screen));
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
  EXPECT_NE(heard[1].payload.find("console protocol 1"), std::string::npos) << heard[1].payload;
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
  EXPECT_EQ(b.Heard(&closed).size(), 1u);  // the door's hello
  EXPECT_FALSE(closed);
  b.now += 1;
  b.Service();
  b.Heard(&closed);
  EXPECT_TRUE(closed);
}

TEST(ConsoleSocket, AListingPeerGetsTheStatusAndIsClosed) {
  Bench b;
  ASSERT_TRUE(b.socket);
  b.socket->SetStatus({1, "JOHN SMITH", "stdio", "chat", 42});
  b.Say(kHello, EncodeHello({kVersion, kList}));
  bool closed = false;
  auto heard = b.Heard(&closed);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(DecodeStatus(heard[1].payload), (ConsoleStatus{1, "JOHN SMITH", "stdio", "chat", 42}));
  EXPECT_TRUE(closed);
  EXPECT_FALSE(b.socket->Watched());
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
