// The text file viewer: pages and their pause, the End and Home modes, the statistics and the
// question whether to delete the file.

#include <gtest/gtest.h>

#include <optional>

#include "shared/activity_log.h"
#include "support/util_scenario.h"
#include "utilities/viewer_files.h"

namespace brim::test {
namespace {

std::string NumberedLines(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  return bytes;
}

std::string Statistics(size_t bytes, int total, int real, int blank) {
  return "File Size: " + std::to_string(bytes) + " Bytes (Total:" + std::to_string(total) +
         "  Real:" + std::to_string(real) + "  Blank:" + std::to_string(blank) + "  Lines Read)";
}

struct PauseCase {
  const char* name;
  std::optional<Key> key;  // pressed at the pause; none lets it run out
  MonoMs paused;           // how long the pause lasted
  int total;               // lines read when the listing ended
};

class Pause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(Pause, ThirtyLinesShowTwentyTwoThenTheRest) {
  const PauseCase& c = GetParam();
  UtilScenario s;
  const std::string file = NumberedLines(30);
  s.Write(kLogFileName, file);
  s.Script({{"Your Choice", "2"}});
  std::vector<std::string> atPause, atQuestion;
  MonoMs pausedAt = -1, endedAt = -1;
  s.platform.Watch("[Press Any Key]", [&](FakePlatform& p) {
    atPause = RowsTrimmed(p);
    pausedAt = p.Now();
    if (c.key) p.keyboard.keys.push_back(*c.key);
  });
  s.platform.WhenScreenShows("Delete this file (Y/[N]) >>", [&](FakePlatform& p) {
    atQuestion = RowsTrimmed(p);
    endedAt = p.Now();
    p.keyboard.keys.push_back("N");
  });
  s.Run();
  const int prompt = RowReading(atPause, "[Press Any Key]");
  ASSERT_NE(prompt, 0);
  EXPECT_EQ(RowReading(atPause, "line 22"), prompt - 1);
  EXPECT_EQ(RowReading(atPause, "line 1"), prompt - 22);
  EXPECT_EQ(endedAt - pausedAt, c.paused);
  const int stats = RowReading(atQuestion, Statistics(file.size(), c.total, c.total, 0));
  ASSERT_NE(stats, 0) << testing::PrintToString(atQuestion);
  // The last lines, then a rule and the statistics.
  EXPECT_EQ(RowReading(atQuestion, "line " + std::to_string(c.total)), stats - 2);
  EXPECT_EQ(RowReading(atQuestion, "line " + std::to_string(c.total + 1)), 0);
  EXPECT_EQ(RowReading(atQuestion, "[Press Any Key]"), 0);
  EXPECT_EQ(s.Read(kLogFileName), file);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Pause,
    ::testing::Values(PauseCase{"AnyKeyGoesOn", Key(" "), 0, 30},
                      PauseCase{"RunsOutAfter73Seconds", std::nullopt, 73000, 30},
                      // The key stays waiting: Escape stops after one more line.
                      PauseCase{"EscapeStopsAfterOneMoreLine", Key("\x1b"), 0, 23}),
    [](const auto& info) { return std::string(info.param.name); });

struct ModeCase {
  const char* name;
  std::vector<Key> keys;  // typed with the menu's "2", so they are read after the first lines
  MonoMs paused;          // the time the pauses of 60 lines took together
  int total;
};

class Modes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(Modes, EndAndHomeSwitchThePaging) {
  const ModeCase& c = GetParam();
  UtilScenario s;
  const std::string file = NumberedLines(60);
  s.Write(kLogFileName, file);
  MonoMs startedAt = -1, endedAt = -1;
  s.platform.WhenScreenShows("Your Choice", [&](FakePlatform& p) {
    startedAt = p.Now();
    p.keyboard.keys.push_back("2");
    for (const Key& key : c.keys) p.keyboard.keys.push_back(key);
  });
  std::vector<std::string> atQuestion;
  s.platform.WhenScreenShows("Delete this file", [&](FakePlatform& p) {
    atQuestion = RowsTrimmed(p);
    endedAt = p.Now();
    p.keyboard.keys.push_back("N");
  });
  s.Run();
  EXPECT_EQ(endedAt - startedAt, c.paused);
  EXPECT_NE(RowReading(atQuestion, Statistics(file.size(), c.total, c.total, 0)), 0)
      << testing::PrintToString(atQuestion);
}

const Key kEnd = ExtendedKey(scan::kEnd);
const Key kHome = ExtendedKey(scan::kHome);

INSTANTIATE_TEST_SUITE_P(
    Keys, Modes,
    ::testing::Values(ModeCase{"NormalPausesTwice", {}, 2 * 73000, 60},
                      ModeCase{"EndScrollsToTheEndWithoutPauses", {kEnd}, 0, 60},
                      ModeCase{"EndAgainRestoresThePauses", {kEnd, kEnd}, 2 * 73000, 60},
                      ModeCase{"HomeTurnsAPageEverySecond", {kHome}, 2 * 1000, 60},
                      ModeCase{"HomeAgainRestoresThePauses", {kHome, kHome}, 2 * 73000, 60},
                      ModeCase{"EscapeStillStopsInHomeMode", {kHome, Key("\x1b")}, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Viewer, CountsBlankLinesCutsLongOnesAndDropsFormFeeds) {
  UtilScenario s;
  const std::string file = "   \r\n-\r\n" + std::string(100, 'x') +
                           "\r\n\fPage two\f\r\n"
                           "\xc4\xc4 box\r\n\tTabbed";
  s.Write(kFilterWordFileName, file);
  s.Script({{"Your Choice", "3"}});
  std::vector<std::string> rows;
  std::vector<int> colors;  // of column 1, by row
  s.platform.WhenScreenShows("Delete this file", [&](FakePlatform& p) {
    rows = RowsTrimmed(p);
    for (int row = 1; row <= LocalScreen::kRows; ++row) colors.push_back(p.screen.At(row, 1).fg);
    p.keyboard.keys.push_back("N");
  });
  s.Run();
  EXPECT_NE(RowReading(rows, Statistics(file.size(), 6, 5, 1)), 0) << testing::PrintToString(rows);
  const int dash = RowReading(rows, "-");
  ASSERT_NE(dash, 0) << testing::PrintToString(rows);
  EXPECT_EQ(rows[dash - 2], "");  // the blank line before it
  EXPECT_EQ(rows[dash], std::string(80, 'x'));
  EXPECT_EQ(rows[dash + 1], "Page two");
  EXPECT_EQ(rows[dash + 3], "        Tabbed");
  EXPECT_EQ(colors[dash - 1], 15);
  EXPECT_EQ(colors[dash + 1], 11);  // it began with a form feed
  EXPECT_EQ(colors[dash + 2], 11);  // a box character
  EXPECT_EQ(colors[dash + 3], 15);  // a tab is not a stand-out character
}

struct DeleteCase {
  const char* name;
  const char* menuKey;
  const char* file;
  std::vector<std::string> answers;  // one for each time the question is asked
  bool kept;
};

class DeleteQuestion : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteQuestion, OnlyYDeletes) {
  const DeleteCase& c = GetParam();
  UtilScenario s;
  for (const ViewerFile& file : kViewerFiles) s.Write(file.name, "some text\r\n");
  s.Script({{"Your Choice", c.menuKey}});
  for (const std::string& answer : c.answers) s.Script({{"Delete this file (Y/[N])", answer}});
  s.Script({{"Your Choice", "Q"}});
  s.Run();
  for (const ViewerFile& file : kViewerFiles) {
    EXPECT_EQ(s.Exists(file.name), c.kept || file.name != std::string(c.file)) << file.name;
  }
  // The listing after the viewer offers the file's key only while it is there.
  const std::string digit(c.menuKey);
  EXPECT_EQ(s.platform.ScreenShows("/" + digit + "/"), c.kept) << s.platform.ScreenText();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DeleteQuestion,
    ::testing::Values(DeleteCase{"YDeletesTheMessageFile", "1", kMessageFileName, {"y"}, false},
                      DeleteCase{"NKeepsTheLog", "2", kLogFileName, {"N"}, true},
                      DeleteCase{"EnterAloneIsN", "2", kLogFileName, {"\r"}, true},
                      DeleteCase{"OtherKeysAskAgain", "3", kFilterWordFileName, {"x", "Y"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brim::test
