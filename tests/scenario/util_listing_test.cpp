// The utilities' start-up, the listing with its purge and 9-record limit, the note import, the
// menu with its time-out, and the failure notice.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "shared/store.h"
#include "support/diagnostic_capture.h"
#include "support/util_scenario.h"
#include "utilities/viewer_files.h"

namespace brim::test {
namespace {

// A rule with the table's joints in columns 3, 15 and 26.
std::string JointRule(char joint) {
  std::string rule(76, '=');
  // The indexes count from 0, so 2, 14 and 25 are the screen columns 3, 15 and 26.
  rule[2] = rule[14] = rule[25] = joint;
  return Glyphs(rule);
}

// The fake clock stands at January 5, 1996. Of the six lines, month 13, the line without a tilde,
// the empty line and the record from 1994 are purged; Bob and Ann stay. Their numbers are their
// places in the file before the purge, 0 and 5, although Ann is the second line afterwards.
TEST(Listing, ShowsTheGoodRecordsAndPurgesTheRest) {
  UtilScenario s;
  // One character more than the message column holds: it runs from column 28 to 76, which is 49
  // columns. The listing therefore shows 46 characters and "...".
  const std::string fifty(50, 'm');
  s.Write(kStoreFileName,
          "Bob~01-05-1996~Hello there\r\n"
          "Bad~13-05-1996~month thirteen\r\n"
          "no tilde at all\r\n"
          "\r\n"
          "Old~01-05-1994~two years old\r\n"
          "Ann~01-05-1995~" +
              fifty + "\r\n");
  s.Write(kConfigFileName, "TS:Say hello!\r\n");
  s.Script({{"Your Choice", "Q"}});
  EXPECT_EQ(s.Run(), 0);

  // The whole screen from row 1 down, with the exit line included. The month loses its leading
  // zero to a blank, so 01-05-1996 is listed as " 1.O5.96".
  const std::vector<std::string> golden{
      Glyphs("Brimquill Utilities vO.8OO === Jan.O5.96"),
      Glyphs(std::string(76, '=')),
      "Topic: Say hello!",
      JointRule('{'),
      Glyphs("# ! User      ! Date     ! AutoMessage"),
      JointRule('+'),
      Glyphs("0 ! Bob       !  1.O5.96 ! Hello there"),
      Glyphs("5 ! Ann       !  1.O5.95 ! " + std::string(46, 'm') + "..."),
      JointRule('}'),
      "(A)dd a New AutoMessage                              (Q)uit Brimquill Utils",
      "(C)onfigure Brimquill                                (1) View SysOp Messages",
      "(D)elete a AutoMessage    (M)ass Kill AutoMessages   (2) View Brimquill Log",
      "(E)dit a AutoMessage      (R)andomized AutoMessage   (3) View Data Word File",
      Glyphs(std::string(76, '=')),
      Glyphs("* Your Choice (A/C/D/E/M/R/[Q]) _"),
      Glyphs("* Exiting Brimquill Utilities vO.8OO"),
  };
  for (size_t i = 0; i < golden.size(); ++i) {
    EXPECT_EQ(RowTrimmed(s.platform, static_cast<int>(i) + 1), golden[i]) << "row " << i + 1;
  }
  const LocalScreen& screen = s.platform.screen;
  // At() takes row and column counted from 1. The message starts in column 28, so after 46
  // characters the first dot of the cut mark is in column 74.
  EXPECT_EQ(screen.At(8, 74).fg, 3);   // the cut mark
  EXPECT_EQ(screen.At(8, 28).fg, 11);  // the message
  EXPECT_EQ(screen.At(7, 5).fg, 14);   // the name
  EXPECT_EQ(screen.At(7, 1).fg, 13);   // the number
  EXPECT_EQ(screen.At(16, 1).fg, 28);  // the blinking mark of the exit
  // The cut is for display: the stored record keeps its 50 characters.
  EXPECT_EQ(s.Read(kStoreFileName),
            "Bob~01-05-1996~Hello there\r\nAnn~01-05-1995~" + fifty + "\r\n");
  // These are the digits that the prompts for a record accept and show. They must match the
  // numbers in the table, gaps included.
  EXPECT_EQ(s.Util().State().validNumbers, "05");
  EXPECT_EQ(s.Util().State().validPrompt, "0/5");
}

// New records go to the end, so the top line is the oldest and P0 is the one cut. Unlike the gaps
// a purge leaves, the numbers here start from 0 after the cut: P9 was the tenth line and is listed
// as 8.
TEST(Listing, TenLinesAreCutToTheNewestNine) {
  UtilScenario s;
  s.Write(kStoreFileName, StoreLines(0, 9));
  s.Script({{"Your Choice", "Q"}});
  s.Run();
  EXPECT_EQ(s.Read(kStoreFileName), StoreLines(1, 9));
  // RowShowing gives 0 when no row holds the text.
  EXPECT_EQ(s.RowShowing("P0"), 0);
  EXPECT_NE(s.RowShowing(Glyphs("8 ! P9")), 0);
}

// The cut counts records: empty lines go, and never push a record out.
TEST(Listing, EmptyLinesAreDroppedWithoutCostingARecord) {
  // In the third case ten records surround an empty line, so P0 goes for the limit and the empty
  // line for being empty. In the last, twelve bare newlines precede two records; counting lines
  // instead of records would keep the last nine lines and still pass, but the second case would
  // lose P0 to its trailing empty line.
  const struct {
    std::string store, kept;
  } cases[] = {
      {StoreLines(0, 4) + "\r\n" + StoreLines(5, 8), StoreLines(0, 8)},
      {"\r\n\r\n" + StoreLines(0, 8) + "\r\n", StoreLines(0, 8)},
      {StoreLines(0, 4) + "\r\n" + StoreLines(5, 9), StoreLines(1, 9)},
      {std::string(12, '\n') + StoreLines(0, 1), StoreLines(0, 1)},
  };
  for (const auto& c : cases) {
    UtilScenario s;
    s.Write(kStoreFileName, c.store);
    s.Script({{"Your Choice", "Q"}});
    s.Run();
    EXPECT_EQ(s.Read(kStoreFileName), c.kept) << c.store;
    // One digit per kept record: nine lines in kept mean nine valid numbers.
    EXPECT_EQ(s.Util().State().validNumbers.size(),
              static_cast<size_t>(std::count(c.kept.begin(), c.kept.end(), '\n')));
  }
}

// The closing rule already stands in row 5, with no record row above it. The zero-length file is
// deleted, so an empty store and a missing one end up the same.
TEST(Listing, EmptyStoreIsAnEmptyTableAndIsRemoved) {
  UtilScenario s;
  s.Write(kStoreFileName, "");
  s.Script({{"Your Choice", "Q"}});
  s.Run();
  EXPECT_FALSE(s.Exists(kStoreFileName));
  EXPECT_EQ(RowTrimmed(s.platform, 5), JointRule('}'));
}

// A note needs three lines. The first three become name, date and message, joined by "~", and a
// fourth is ignored. Both files are deleted, whether or not they gave a record.
TEST(Notes, TwoLinesAreDroppedFourLinesAddTheirFirstThreeAtTheTop) {
  UtilScenario s;
  s.Write(kStoreFileName, StoreLines(1, 2));
  s.Write("BQNOTE-3.DOC", "Short~01-05-1996\r\nnote\r\n");
  s.Write("BQNOTE-5.DOC", "Nancy Note\r\n01-05-1996\r\nFrom a note file\r\nignored line\r\n");
  // The import's messages are copied while the start-up screen is still up, because the listing
  // replaces it.
  std::string startScreen;
  s.platform.WhenScreenShows("Reading BRIMQUIL.DAT",
                             [&](FakePlatform& p) { startScreen = p.ScreenText(); });
  s.platform.OnScreenKeys("Your Choice", {"Q"});
  s.Run();
  EXPECT_FALSE(s.Exists("BQNOTE-3.DOC"));
  EXPECT_FALSE(s.Exists("BQNOTE-5.DOC"));
  EXPECT_EQ(s.Read(kStoreFileName),
            "Nancy Note~01-05-1996~From a note file\r\n" + StoreLines(1, 2));
  EXPECT_NE(startScreen.find("Adding BQNOTE-5.DOC to begining of BRIMQUIL.DAT"), std::string::npos);
  // The short note goes without a message on the screen.
  EXPECT_EQ(startScreen.find("BQNOTE-3"), std::string::npos);
}

// The note enters at the top, which is the oldest place. That makes ten records, and the cut to
// nine takes the note itself, leaving the store as it was.
TEST(Notes, ANoteIntoNineRecordsIsCutAwayAtOnce) {
  UtilScenario s;
  s.Write(kStoreFileName, StoreLines(1, 9));
  s.Write("BQNOTE-0.DOC", "N~01-05-1996~x\r\nb\r\nc\r\n");
  s.Script({{"Your Choice", "Q"}});
  s.Run();
  EXPECT_EQ(s.Read(kStoreFileName), StoreLines(1, 9));
}

// Time is the fake platform's, so the two minutes pass without real waiting. The probes stand 100
// ms on either side of the 90-second mark, and the end must fall within a second after 120
// seconds.
TEST(Menu, WarnsAfterNinetySecondsAndQuitsAfterOneHundredTwenty) {
  UtilScenario s;
  MonoMs drawn = -1;
  // Both flags start at the failing value, so a probe that did not run fails the test.
  bool warnedEarly = true, warnedLate = false;
  s.platform.WhenScreenShows("Your Choice", [&](FakePlatform& p) {
    drawn = p.Now();
    p.CallAt(drawn + 89900,
             [&](FakePlatform& q) { warnedEarly = q.ScreenShows("Inactive Timeout"); });
    p.CallAt(drawn + 90100, [&](FakePlatform& q) {
      // The warning is drawn in row 25, away from the prompt, which is why the cursor has to be
      // put back afterwards.
      warnedLate = RowTrimmed(q, 25).starts_with(Glyphs("* Inactive Timeout in 30 Seconds."));
      EXPECT_EQ(q.screen.At(25, 1).fg, 12);
      // The cursor is back on the prompt's "_".
      EXPECT_EQ(q.screen.At(q.screen.Row(), q.screen.Col()).ch, '_');
      EXPECT_NE(q.screen.RowText(q.screen.Row()).find("Your Choice"), std::string::npos);
    });
  });
  EXPECT_EQ(s.Run(), 0);
  EXPECT_FALSE(warnedEarly);
  EXPECT_TRUE(warnedLate);
  EXPECT_GT(s.platform.Now() - drawn, 120000);
  EXPECT_LT(s.platform.Now() - drawn, 121000);
  EXPECT_TRUE(s.platform.ScreenShows("Exiting Brimquill Utilities"));
}

// Neither key is a menu choice. Had either restarted the clock, the run would end at about 180 or
// 220 seconds and miss the bound of 121.
TEST(Menu, IgnoredKeysDoNotRestartTheClock) {
  UtilScenario s;
  MonoMs drawn = -1;
  s.platform.WhenScreenShows("Your Choice", [&](FakePlatform& p) {
    drawn = p.Now();
    p.KeyAt(drawn + 60000, "z");
    p.KeyAt(drawn + 100000, ExtendedKey(scan::kF1));
  });
  s.Run();
  EXPECT_LT(s.platform.Now() - drawn, 121000);
}

class QuitKeys : public ::testing::TestWithParam<Key> {};

TEST_P(QuitKeys, QuitAtOnce) {
  UtilScenario s;
  MonoMs drawn = -1;
  s.platform.WhenScreenShows("Your Choice", [&](FakePlatform& p) {
    drawn = p.Now();
    p.keyboard.keys.push_back(GetParam());
  });
  EXPECT_EQ(s.Run(), 0);
  // The clock has not moved since the key was queued, so quitting involves no pause.
  EXPECT_EQ(s.platform.Now(), drawn);
  EXPECT_TRUE(s.platform.ScreenShows("Exiting"));
}

// Escape and Enter stand for the prompt's bracketed default, Q, which is taken in either case.
INSTANTIATE_TEST_SUITE_P(Keys, QuitKeys, ::testing::Values("\x1b", "\r", "q", "Q"));

// The log exists but is empty: its digit is missing from the prompt, typing 2 opens no viewer, and
// the file is removed. The step with an empty text waits for nothing in particular, so Q follows
// the ignored 2.
TEST(Menu, ViewerKeysOnlyForFilesWithContent) {
  UtilScenario s;
  s.Write(kMessageFileName, "a turned-down post\r\n");
  s.Write(kLogFileName, "");
  s.Write(kFilterWordFileName, "WORD\r\n");
  s.Script({{"Your Choice", "2"}, {"", "Q"}});
  s.Run();
  EXPECT_TRUE(s.platform.ScreenShows("Your Choice (A/C/D/E/M/R/1/3/[Q]) _"));
  EXPECT_FALSE(s.platform.ScreenShows("Viewing ASCII File"));
  EXPECT_FALSE(s.Exists(kLogFileName));
  const int row = s.RowShowing("(2) View Brimquill Log");
  ASSERT_NE(row, 0);
  // The 22 columns from 54 cover the whole label "(2) View Brimquill Log", so its key must be
  // dimmed along with its words.
  for (int col = 54; col < 54 + 22; ++col) EXPECT_EQ(s.platform.screen.At(row, col).fg, 8);
  EXPECT_EQ(s.platform.screen.At(row - 1, 55).fg, 14);  // key 1 is offered
}

TEST(Menu, AllViewersListTheirDigits) {
  UtilScenario s;
  for (const ViewerFile& file : kViewerFiles) s.Write(file.name, "x\r\n");
  s.Script({{"Your Choice", "Q"}});
  s.Run();
  EXPECT_TRUE(s.platform.ScreenShows("Your Choice (A/C/D/E/M/R/1/2/3/[Q]) _"));
}

struct StopCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> steps;  // the way to the screen
  const char* waitingAt;                                   // the screen the signal reaches
};

// The cases differ in the wait the signal meets; the files and the checks are the same for all of
// them.
class StopSignal : public ::testing::TestWithParam<StopCase> {};

// SIGHUP (the terminal hung up) or SIGTERM ends the run at the wait it reaches, and what was
// half entered is not stored.
TEST_P(StopSignal, EndsTheRunAtItsWaitAndKeepsTheFiles) {
  const StopCase& c = GetParam();
  UtilScenario s;
  s.Write(kStoreFileName, StoreLines(1, 3));
  // Thirty lines are more than a screen holds, so the viewer must stop at its pause, which one
  // case needs.
  s.Write(kLogFileName, StoreLines(1, 30));
  s.Script(c.steps);
  MonoMs signalledAt = -1;
  s.platform.WhenScreenShows(c.waitingAt, [&](FakePlatform& p) {
    // The signal comes a second after the screen appears, when the program is already waiting. The
    // run must end at exactly that time, with no later time-out or closing delay.
    signalledAt = p.Now() + 1000;
    p.SignalAt(signalledAt);
  });
  EXPECT_EQ(s.Run(), 0);
  EXPECT_EQ(s.platform.Now(), signalledAt);
  EXPECT_EQ(s.Read(kStoreFileName), StoreLines(1, 3));
  EXPECT_TRUE(s.Exists(kLogFileName));
  EXPECT_FALSE(s.Exists(kConfigFileName));
}

INSTANTIATE_TEST_SUITE_P(
    Waits, StopSignal,
    ::testing::Values(StopCase{"AtTheMenu", {}, "Your Choice"},
                      StopCase{"InTheMiddleOfAnAdd",
                               {{"Your Choice", "A"}, {"User's Name", "Sam\r"}},
                               "Month (01-12)"},
                      StopCase{"AtTheDeleteQuestion",
                               {{"Your Choice", "D"}, {"Which AutoMessage", "1"}},
                               "Are you sure?"},
                      StopCase{
                          "AtTheConfigurationMenu", {{"Your Choice", "C"}}, "Configuration Menu ("},
                      StopCase{"AtTheViewersPause", {{"Your Choice", "2"}}, "[Press Any Key]"}),
    [](const auto& info) { return std::string(info.param.name); });

// A directory in the store's place exists but can't be read as a file, which gives EISDIR without
// depending on permissions. The run returns 1, and the diagnostic names the full path and the
// system's reason.
TEST(Failure, AnUnreadableStoreEndsWithTheNoticeAndSaysWhy) {
  UtilScenario s;
  std::filesystem::create_directory(s.dir.Path() / kStoreFileName);
  // This must exist before Run, or the error would not be collected.
  DiagnosticCapture diagnostics;
  EXPECT_EQ(s.Run(), 1);
  const std::string why =
      "cannot read " + (s.dir.Path() / kStoreFileName).string() + ": " + std::strerror(EISDIR);
  EXPECT_EQ(diagnostics.errors, std::vector<std::string>{why});
  const int row = 2;
  const std::string text = RowTrimmed(s.platform, row);
  EXPECT_NE(text.find("Stopped: cannot read"), std::string::npos) << text;
  // find counts from 0 and screen columns from 1.
  const int col = static_cast<int>(text.find("Stopped")) + 1;
  EXPECT_EQ(s.platform.screen.At(row, col).fg, 31);
  EXPECT_EQ(s.platform.screen.At(row, col).bg, 4);
  EXPECT_EQ(s.platform.sound.tones.size(), 2u);
  EXPECT_EQ(s.platform.screen.Row(), 23);
}

}  // namespace
}  // namespace brim::test
