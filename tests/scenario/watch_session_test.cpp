// brimwatch's session on the test platform: the link stands for the door's console socket.

#include "watch/watch_session.h"

#include <gtest/gtest.h>

#include "platform/console/console_protocol.h"
#include "support/fake_platform.h"

namespace brim::test {
namespace {

using namespace brim::console;

// The bytes a door greets with. The version is a parameter so that a test can announce one the
// watcher does not speak.
std::string Door(uint16_t version, int node) {
  std::string bytes;
  Append(bytes, kHello, EncodeHello({version, static_cast<uint16_t>(node)}));
  return bytes;
}

// The text always goes to row 5, column 3, so frames, changes and expected screens built from it
// line up cell for cell.
LocalScreen Showing(const std::string& text) {
  LocalScreen screen;
  screen.MoveTo(5, 3);
  screen.Write(text);
  return screen;
}

std::string FrameShowing(const std::string& text) {
  std::string bytes;
  Append(bytes, kFrame, EncodeFrame(Showing(text)));
  return bytes;
}

// Encodes just the step between two screens, so it makes sense only after a frame that shows
// before.
std::string ChangesFrom(const std::string& before, const std::string& after) {
  std::string bytes;
  Append(bytes, kChanges, EncodeChanges(Snapshot(Showing(before)), Snapshot(Showing(after))));
  return bytes;
}

// The keys the watcher sent; its hello went as it connected, so it sends nothing else.
std::vector<Key> KeysSent(const FakeLink& link) {
  // Reads the sent bytes back as protocol messages and fails the calling test if one of them is
  // not a key.
  Reader reader;
  reader.Feed(link.sent);
  std::vector<Key> keys;
  while (auto message = reader.Next()) {
    EXPECT_EQ(message->type, kKey);
    keys.push_back(message->payload);
  }
  return keys;
}

// The door's bytes come at 10 ms and the keys at 100, 200, 300 and 400. The detach key at 300 ends
// the session and is not sent itself, so neither it nor the later "N" may appear among the keys.
TEST(WatchSession, ShowsFramesSendsKeysAndDetachesOnCtrlBracket) {
  FakePlatform p;
  p.CallerAt(10, Door(kVersion, 3) + FrameShowing("Post a AutoMessage"));
  p.KeyAt(100, ExtendedKey(scan::kF10));
  p.KeyAt(200, "Y");
  p.KeyAt(300, Key(1, kDetachKey));
  p.KeyAt(400, "N");
  WatchEnd end = WatchConsole(p);
  EXPECT_EQ(end.kind, WatchEnd::Kind::kDetached);
  EXPECT_EQ(end.node, 3);
  EXPECT_TRUE(p.ScreenShows("Post a AutoMessage")) << p.ScreenText();
  EXPECT_EQ(KeysSent(p.link), (std::vector<Key>{ExtendedKey(scan::kF10), "Y"}));
}

TEST(WatchSession, TheDoorsEndKeepsTheLastFrame) {
  FakePlatform p;
  // Both frames arrive together, and the hang-up at 500 must not wipe what the second one drew.
  p.CallerAt(10, Door(kVersion, 2) + FrameShowing("first") + FrameShowing("Aborted."));
  p.HangupAt(500);
  WatchEnd end = WatchConsole(p);
  EXPECT_EQ(end.kind, WatchEnd::Kind::kEnded);
  EXPECT_EQ(end.node, 2);
  EXPECT_TRUE(end.framed);
  EXPECT_TRUE(p.ScreenShows("Aborted.")) << p.ScreenText();
}

TEST(WatchSession, ChangesAreAppliedToTheScreenAFrameDrew) {
  FakePlatform p;
  p.CallerAt(10, Door(kVersion, 1) + FrameShowing("Secs Left: 100") +
                     ChangesFrom("Secs Left: 100", "Secs Left:  99"));
  p.HangupAt(500);
  EXPECT_EQ(WatchConsole(p).kind, WatchEnd::Kind::kEnded);
  // The blank before 99 keeps the width of 100, so the old digits are all replaced. Comparing
  // snapshots instead of searching for the text also catches cells changed elsewhere.
  EXPECT_EQ(Snapshot(p.Screen()), Snapshot(Showing("Secs Left:  99"))) << p.ScreenText();
}

TEST(WatchSession, RefusalsSayWhy) {
  struct Case {
    std::string door;
    std::string why;
  };
  std::string refused = Door(kVersion, 1);
  // The bell at the end must come out as "?" in the reason, so a control byte from the door does
  // not reach the watcher's terminal.
  Append(refused, kRefused, "this door speaks console protocol 1\x07");
  std::string broken = Door(kVersion, 1);
  // Only the start of a message: its two length bytes read 65535 in either byte order, and that is
  // refused without waiting for a payload.
  broken += std::string("F\xFF\xFF", 3);
  std::string badChanges = Door(kVersion, 1) + FrameShowing("x");
  // The length 6 is given because the bytes contain zeros, at which a plain literal would end. A
  // valid frame comes first, so the refusal is due to the changes themselves and not to a missing
  // screen.
  Append(badChanges, kChanges, std::string("\x01\x01\x01\x00\x00\x00", 6));
  const Case cases[] = {
      {Door(7, 1),
       "the door speaks console protocol 7, this brimwatch " + std::to_string(kVersion)},
      {Door(kVersion, 1) + ChangesFrom("a", "b"),
       "the door sent screen changes that do not fit its screen"},
      {badChanges, "the door sent screen changes that do not fit its screen"},
      {refused, "the door refused: this door speaks console protocol 1?"},
      {broken, "the door sent a message longer than the protocol allows"},
      {"", "the door closed the connection before greeting"},
  };
  for (const Case& c : cases) {
    FakePlatform p;
    // An empty door sends nothing, so the hang-up is the first thing the watcher sees.
    if (!c.door.empty()) p.CallerAt(10, c.door);
    p.HangupAt(500);
    WatchEnd end = WatchConsole(p);
    EXPECT_EQ(end.kind, WatchEnd::Kind::kRefused);
    // rfind from position 0 can match only at the start, so this is a prefix test and more text
    // may follow.
    EXPECT_EQ(end.why.rfind(c.why, 0), 0u) << end.why;
    EXPECT_TRUE(KeysSent(p.link).empty());
  }
}

TEST(WatchSession, AMalformedFrameIsSkippedAndTheNextDrawn) {
  FakePlatform p;
  std::string bad;
  // The message around the bad payload is sound, so the reader still finds where the next one
  // begins. Unlike bad changes, this does not end the session, since a frame redraws the screen
  // without needing the one before.
  Append(bad, kFrame, "\x01\x01\x01\x05 \x07");
  p.CallerAt(10, Door(kVersion, 1) + bad + FrameShowing("good"));
  p.HangupAt(500);
  EXPECT_EQ(WatchConsole(p).kind, WatchEnd::Kind::kEnded);
  EXPECT_TRUE(p.ScreenShows("good"));
}

}  // namespace
}  // namespace brim::test
