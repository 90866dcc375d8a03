// The board and its question, on the test platform.

#include <gtest/gtest.h>

#include "shared/activity_log.h"
#include "shared/cp437.h"
#include "shared/store.h"
#include "support/door_probe.h"
#include "support/scenario.h"

namespace brim::test {
namespace {

// Records come in file order, so the highest number is the newest: Records(1, 10) ends with
// Poster10 and "Text 10".
std::string Records(int from, int to) {
  std::string bytes;
  for (int i = from; i <= to; ++i)
    bytes += StoreLine("Poster" + std::to_string(i), "Text " + std::to_string(i));
  return bytes;
}

// The rows of the screen that hold text, as the sysop sees them.
int RowOf(const FakePlatform& p, std::string_view text) {
  // Rows count from 1, which leaves 0 free for text that is not on the screen; of several matches
  // the topmost wins.
  for (int row = 1; row <= LocalScreen::kRows; ++row) {
    if (p.screen.RowText(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

// A record takes three rows from row 3 on: Poster5 stands at 3, Poster10 at 3 + 5 * 3 = 18, and
// the question follows at 3 + 6 * 3 = 21.
TEST(Board, ShowsTheSixNewestOfTenRecords) {
  DoorScenario s;
  s.Write(kStoreFileName, Records(1, 10));
  s.platform.OnScreenKeys("Post a AutoMessage", {"N"});
  s.Run();
  EXPECT_EQ(RowOf(s.platform, "Poster4 "), 0) << s.platform.ScreenText();
  EXPECT_EQ(RowOf(s.platform, "Posted By: Poster5 on January 5, 1996"), 3);
  EXPECT_EQ(RowOf(s.platform, "Text 5"), 4);
  EXPECT_EQ(RowOf(s.platform, "Posted By: Poster10 on January 5, 1996"), 18);
  EXPECT_EQ(RowOf(s.platform, "Post a AutoMessage"), 21);
}

TEST(Board, UnknownModeShowsNineRecordsWithoutPosters) {
  DoorScenario s;
  s.Write(kStoreFileName, Records(1, 10));
  DoorProbe(s.Prepare()).settings().AnonymousMode = true;
  s.platform.OnScreenKeys("Post a AutoMessage", {"N"});
  s.Run();
  // The blank after the 1 keeps "Text 10" from matching. Nine records without a poster line take
  // two rows each, so Text 2 is at 3 and Text 10 at 3 + 8 * 2 = 19.
  EXPECT_EQ(RowOf(s.platform, "Text 1 "), 0);
  EXPECT_EQ(RowOf(s.platform, "Text 2"), 3);
  EXPECT_EQ(RowOf(s.platform, "Text 10"), 19);
  EXPECT_EQ(RowOf(s.platform, "Posted By"), 0);
}

TEST(Board, MalformedLinesAmongTheShownAreRemovedFromTheFile) {
  DoorScenario s;
  std::string good = StoreLine("A", "a") + StoreLine("B", "b");
  // Three lines break the format in different ways: no "~" at all, month 13, and an empty text.
  // The two good ones must survive unchanged and in order.
  s.Write(kStoreFileName, "no tilde here\r\n" + StoreLine("A", "a") + "Bob~13-01-1996~hi\r\n" +
                              StoreLine("B", "b") + "Bob~01-05-1996~\r\n");
  s.platform.OnScreenKeys("Post a AutoMessage", {"N"});
  s.Run();
  EXPECT_EQ(s.Read(kStoreFileName), good);
}

TEST(Board, NoStoreShowsTheMissingLineWithTheFileNameLocallyOnly) {
  DoorScenario s;
  s.platform.OnScreenKeys("Post a AutoMessage", {"N"});
  s.Run();
  EXPECT_EQ(RowOf(s.platform,
                  "AutoMessage(s) Missing or has been Deleted by SysOp Command. (Brimquil.Dat)"),
            3);
  EXPECT_FALSE(s.Exists(kStoreFileName));
}

TEST(Board, NEscAndEnterAnswerNoAndOtherKeysAreIgnored) {
  for (Key key : {Key("N"), Key("n"), Key("\x1b"), Key("\r")}) {
    DoorScenario s;
    // X and the extended End key come ahead of the real answer and must leave the question open.
    // ESC and Enter are echoed as N, like a typed no.
    s.platform.OnScreenKeys("Post a AutoMessage", {"X", ExtendedKey(scan::kEnd), key});
    EXPECT_EQ(s.Run(), 0);
    int row = RowOf(s.platform, "Post a AutoMessage (Y/[N]) N");
    EXPECT_GT(row, 0) << s.platform.ScreenText();
    EXPECT_NE(s.platform.screen.RowText(row + 1).find("Aborted."), std::string::npos);
    EXPECT_EQ(s.door->Board().EndState, "ABORTED");
  }
}

TEST(Board, TenIdleSecondsBlinkTheMarkAndThirtyEndTheVisit) {
  DoorScenario s;
  Cell at5{}, at12{};
  int row = 0;
  s.platform.Watch("Post a AutoMessage", [&](FakePlatform& p) {
    row = RowOf(p, "Post a AutoMessage");
    // The two samples lie on either side of the tenth idle second: colour 10 at 5 seconds and 26
    // at 12, which is 10 plus 16 for blinking.
    p.CallAt(p.Now() + 5000, [&](FakePlatform& p) { at5 = p.screen.At(row, 1); });
    p.CallAt(p.Now() + 12000, [&](FakePlatform& p) { at12 = p.screen.At(row, 1); });
  });
  EXPECT_EQ(s.Run(), 0);
  EXPECT_EQ(at5, (Cell{cp437::kSquareMark, 10, 0}));
  EXPECT_EQ(at12, (Cell{cp437::kSquareMark, 26, 0}));
  EXPECT_NE(s.platform.screen.RowText(row).find("(Y/[N]) N"), std::string::npos);
  EXPECT_NE(s.platform.screen.RowText(row + 1).find("Inactive Timeout."), std::string::npos);
  EXPECT_EQ(s.door->Board().EndState, "INACT");
  EXPECT_EQ(s.door->Clock().UsedSeconds, 32);  // 30 at the question, 2 in the exit wait
}

TEST(Board, AClockStartingBeforeMidnightCountsEverySecondOnce) {
  // Second 58 with 500 ms puts midnight 1.5 seconds after the start, so the date changes during
  // the visit; second 0 leaves 59.5 seconds. Both runs must count the same 32.
  for (int startSecond : {0, 58}) {
    DoorScenario s;
    s.platform.SetStart(CivilDate{1996, 12, 31}, 23, 59, startSecond, 500);
    MonoMs asked = 0;
    s.platform.Watch("Post a AutoMessage", [&](FakePlatform& p) { asked = p.Now(); });
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(s.door->Board().EndState, "INACT");
    EXPECT_EQ(s.door->Clock().UsedSeconds, 32) << "start second " << startSecond;
    // The question and the exit wait took 30 and 2 seconds: never a second counted twice.
    EXPECT_LT(s.platform.Now() - asked, 33000);
  }
}

TEST(Board, DeletionKeysDeleteLogAndAskAgain) {
  DoorScenario s;
  s.Write(kStoreFileName, Records(1, 3));
  s.platform.OnScreenKeys("Post a AutoMessage", {ExtendedKey(scan::kAltF12)});
  // The two waits for the same text are met in turn: the first question gets Alt-F12, the second
  // runs this script.
  s.platform.WhenScreenShows("Post a AutoMessage", [](FakePlatform& p) {
    // The second question: the board was drawn again without the oldest record.
    EXPECT_EQ(RowOf(p, "Poster1 "), 0);
    EXPECT_GT(RowOf(p, "Poster2 "), 0);
    // F12 removes the whole store where Alt-F12 took one record, so the board then shows its
    // missing line, and that text is the cue for N.
    p.keyboard.keys.push_back(ExtendedKey(scan::kF12));
    p.OnScreenKeys("Deleted by SysOp Command", {"N"});
  });
  EXPECT_EQ(s.Run(), 0);
  EXPECT_FALSE(s.Exists(kStoreFileName));
  std::string log = s.Read(kLogFileName);
  EXPECT_EQ(log.find("File Created on 01-05-1996 at 12:00:0"), 0u) << log;
  size_t first = log.find("Deleted Posted AutoMessage(s)!");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(log.find("Deleted Posted AutoMessage(s)!", first + 1), std::string::npos);
  EXPECT_EQ(s.door->Board().EndState, "ABORTED");
}

TEST(Board, TimeKeysMoveSecsLeftAtOnce) {
  DoorScenario s;
  std::string beforeF10, afterF10, afterAltF10;
  auto counters = [](FakePlatform& p) {
    return p.screen.RowText(24).substr(60) + "|" + p.screen.RowText(25).substr(60);
  };
  s.platform.WhenScreenShows("Post a AutoMessage", [&](FakePlatform& p) {
    beforeF10 = counters(p);
    for (int i = 0; i < 3; ++i) p.keyboard.keys.push_back(ExtendedKey(scan::kF10));
    // One virtual millisecond is enough for the queued keys to be handled and too short for a
    // second to be counted, so Secs Used stays 0.
    p.CallAt(p.Now() + 1, [&](FakePlatform& p) {
      afterF10 = counters(p);
      for (int i = 0; i < 9; ++i) p.keyboard.keys.push_back(ExtendedKey(scan::kAltF10));
      p.CallAt(p.Now() + 1, [&](FakePlatform& p) { afterAltF10 = counters(p); });
    });
  });
  s.Run();
  const std::string used = " \xB3 Secs Used:", left = " \xB3 Secs Left:";
  EXPECT_EQ(beforeF10, used + "     0 |" + left + "   300 ");
  // Three F10 add 60 seconds each: 300 + 180 = 480.
  EXPECT_EQ(afterF10, used + "     0 |" + left + "   480 ");
  // 540 taken from 480 leaves nothing: both counters are 0 and blink.
  EXPECT_EQ(afterAltF10, used + "     0 |" + left + "     0 ");
  EXPECT_EQ(s.door->Board().EndState, "TIMEOUT");
}

TEST(Board, F11EndsTheCallersTime) {
  DoorScenario s;
  s.platform.OnScreenKeys("Post a AutoMessage", {ExtendedKey(scan::kF11)});
  s.Run();
  EXPECT_EQ(s.door->Board().EndState, "TIMEOUT");
  EXPECT_TRUE(s.platform.ScreenShows("Time Expired."));
}

TEST(Board, AHangUpSignalAtTheQuestionEndsThroughCarrierLostAndTouchesNoFile) {
  for (bool seen : {true, false}) {
    DoorScenario s;
    s.platform.consoleSeen = seen;
    s.Write(kStoreFileName, Records(1, 2));
    MonoMs signalled = 0;
    s.platform.Watch("Post a AutoMessage", [&](FakePlatform& p) {
      signalled = p.Now() + 2000;
      p.SignalAt(signalled);
    });
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(s.platform.screen.RowText(2).substr(19, 40),
              "   Loss of Carrier has been detected.   ");
    EXPECT_EQ(s.platform.screen.At(2, 20).fg, 31);
    // Neither a log nor a message file may appear beside the store, whose bytes must stay as they
    // were.
    EXPECT_EQ(s.Files(), std::vector<std::string>{kStoreFileName});
    EXPECT_EQ(s.Read(kStoreFileName), Records(1, 2));
    // The 5-second pause after the message is for a sysop who watches; unseen, the node is
    // free at once.
    EXPECT_EQ(s.platform.Now(), signalled + (seen ? 5000 : 0)) << seen;
  }
}

TEST(Board, ALostCarrierAtTheQuestionEndsThroughCarrierLost) {
  DoorScenario s;
  DoorProbe probe(s.Prepare());
  probe.OpenRemote();
  // No key is queued in this visit, so the lost carrier is what ends the wait at the question.
  s.platform.HangupAt(4000);
  EXPECT_EQ(probe.RunFrom(Stage::Board), 0);
  EXPECT_TRUE(s.platform.ScreenShows("Loss of Carrier has been detected."));
  EXPECT_TRUE(s.platform.link.closed);
  EXPECT_TRUE(s.Files().empty());
}

TEST(Board, ACallersByteWinsOverALocalKeyInTheSamePass) {
  DoorScenario s;
  DoorProbe probe(s.Prepare());
  probe.OpenRemote();
  s.platform.WhenScreenShows("Post a AutoMessage", [](FakePlatform& p) {
    p.keyboard.keys.push_back("X");
    // The byte is due at the moment the X is queued, so one pass finds both sources ready.
    p.CallerAt(p.Now(), "n");
  });
  probe.RunFrom(Stage::Board);
  EXPECT_EQ(s.door->Board().EndState, "ABORTED");
  // The cursor goes back to column 30, onto the underscore: the mark and a blank take columns 1
  // and 2, the question 3 to 28, a blank 29. Without a store the missing line is on row 3 and the
  // question on row 5.
  EXPECT_NE(s.CallerBytes().find("(Y/[N]) _\x1b[5;30H\x1b[0;37m\x1b[40mN\r\n"), std::string::npos);
}

TEST(Board, AWholeBoardDisplayReachesTheCallerInOneWrite) {
  DoorScenario s;
  s.Write(kStoreFileName, Records(1, 6));
  DoorProbe probe(s.Prepare());
  probe.OpenRemote();
  s.platform.OnScreenKeys("Post a AutoMessage", {"N"});
  probe.RunFrom(Stage::Board);
  ASSERT_FALSE(s.platform.link.writes.empty());
  // The first write must start with the screen clear and already hold the last text and the
  // question; a flush in mid-display would push the later parts into another write.
  const std::string& first = s.platform.link.writes[0];
  EXPECT_EQ(first.find("\x1b[40m\x1b[2J\x1b[0;1m"), 0u);
  EXPECT_NE(first.find("Text 6"), std::string::npos);
  EXPECT_NE(first.find(" Post a AutoMessage (Y/[N]) _"), std::string::npos);
}

}  // namespace
}  // namespace brim::test
