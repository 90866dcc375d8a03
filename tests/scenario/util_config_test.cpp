// The configuration editor: each setting screen, its checks, and the file written after it.

#include <gtest/gtest.h>

#include <optional>

#include "shared/config_file.h"
#include "support/util_scenario.h"

namespace brim::test {
namespace {

using Steps = std::vector<std::pair<std::string, std::string>>;

// The text serves twice in the tests below: as the step that types a setting's key, and as the
// sign that a setting screen is done and the menu is back. It is the whole prompt down to its "_",
// so a match means the menu is drawn to its end.
const char* const kConfigPrompt = "Configuration Menu (A/B/C/D/E/F/G/H/I/[X]) _";

// One visit to one setting screen. config and after are whole files compared byte for byte, so
// their lines keep the \r\n ending and the order in which the editor writes them. steps holds
// pairs of a text to wait for and the keys typed then; the two keystrokes that lead to the screen
// are added by the test and don't belong in a case.
struct Case {
  const char* name;
  std::string config;                // the file before; "" for none
  std::string key;                   // the setting's key at the editor's menu
  Steps steps;                       // the answers on its screen
  std::optional<std::string> after;  // the file after; nullopt: no file
  std::string shown = "";            // a text the screen shows on the way, such as an error
};

// The fixture holds no state. The test body makes its own UtilScenario, so no file or screen
// carries over from one case to the next.
class Settings : public ::testing::TestWithParam<Case> {};

// Plays the case's answers, then reads the file the moment the editor's menu is back, before X is
// typed. Nothing answers the main menu after that X, so the run ends through the menu's inactivity
// time-out, and "Exiting" shows it got that far.
TEST_P(Settings, AreCheckedAndSavedAtOnce) {
  const Case& c = GetParam();
  UtilScenario s;
  // An empty config writes no file at all, so such a case starts from a missing file and not from
  // one of zero length.
  if (!c.config.empty()) s.Write(kConfigFileName, c.config);
  // The prompt's first showing is used up here by the setting's key. The handler below is
  // registered after the script and so gets the showing that follows the case's answers.
  Steps steps{{"Your Choice", "C"}, {kConfigPrompt, c.key}};
  steps.insert(steps.end(), c.steps.begin(), c.steps.end());
  s.Script(steps);
  std::optional<std::string> saved;
  // With no text to look for the flag starts true, and the check after the run passes without a
  // watch.
  bool seen = c.shown.empty();
  // An error text is gone once its screen is redrawn, so it is caught in passing while the run
  // goes on. The watch types nothing and leaves the order of the steps alone.
  if (!seen) s.platform.Watch(c.shown, [&](FakePlatform&) { seen = true; });
  // The menu drawn again after the screen: the file is already written.
  s.platform.WhenScreenShows(kConfigPrompt, [&](FakePlatform& p) {
    // A missing file becomes nullopt, which keeps it apart from a file that exists but is empty.
    saved = s.Exists(kConfigFileName) ? std::optional(s.Read(kConfigFileName)) : std::nullopt;
    p.keyboard.keys.push_back("X");
  });
  EXPECT_EQ(s.Run(), 0);
  EXPECT_TRUE(s.platform.ScreenShows("Exiting"));
  EXPECT_TRUE(seen) << c.shown;
  // This is the file as the setting screen left it. The check after it reads the file again at the
  // end of the run, so leaving the editor may not rewrite or drop anything either.
  EXPECT_EQ(saved, c.after);
  if (c.after) {
    EXPECT_EQ(s.Read(kConfigFileName), *c.after);
  } else {
    EXPECT_FALSE(s.Exists(kConfigFileName));
  }
}

// Two settings, so that a case changing TS: also shows whether AC: is carried over.
const std::string kTopicAndLevel = "TS:Old topic\r\nAC:5\r\n";
// None of the six values equals the default its prompt names (15, 11, 9, 1, 15, 11), so an Enter
// at a colour prompt has a line to remove.
const std::string kColors = "C1:12\r\nC2:14\r\nC3:4\r\nC4:4\r\nC5:10\r\nC6:12\r\n";

// An answer that fills its field needs no Enter: "11" and "60001" are taken as typed, while "1\r"
// and "119\r" must end with one. A value equal to the default leaves no line, and a file with no
// lines left is removed: "00" over AC:5 gives level 0, the default, hence nullopt. In ColoursTaken
// the Enter at the local chat colour keeps 15, so C5: is missing between C4: and C6:.
INSTANTIATE_TEST_SUITE_P(
    Screens, Settings,
    ::testing::Values(
        Case{"TopicSameInAnyCaseKeepsIt",
             kTopicAndLevel,
             "A",
             {{"Message to be displayed:", " sAmE \r"}},
             kTopicAndLevel,
             "(Type: SAME to Save Current Topic Sentence)"},
        Case{"TopicLeftEmptyIsCleared",
             kTopicAndLevel,
             "A",
             {{"Message to be displayed:", "\r"}},
             "AC:5\r\n"},
        // The access level set on an earlier visit stays when only the Topic changes.
        Case{"TopicReplacedKeepsTheOtherSettings",
             kTopicAndLevel,
             "A",
             {{"Message to be displayed:", "What is new?\r"}},
             "TS:What is new?\r\nAC:5\r\n"},
        Case{"CommandLineIsStoredInUpperCase",
             "",
             "B",
             {{"Auto Command Line >>", "/q  /u\r"}},
             "CL:/Q  /U\r\n"},
        Case{"MacrosSetAndCleared",
             "F4:old macro\r\n",
             "C",
             {{"Edit Function Key Macro 1-9 [Default: 0 (None) ]", "2"},
              {"F2 >>", "Hi there\r"},
              {"Edit Function Key Macro", "4"},
              {"F4 >>", "\r"},
              {"Edit Function Key Macro", "z"}},
             "F2:Hi there\r\n"},
        Case{"AccessLevelWithoutANumberIsZero",
             "AC:5\r\n",
             "D",
             {{"Lowest access to post message(s) on Brimquill [Default: 0]", "00\r"}},
             std::nullopt},
        Case{"DelayOneAndElevenAreRefusedTenIsTaken",
             "",
             "E",
             {{"Delay on start-up screen in seconds", "1\r"},
              {"Delay on start-up screen in seconds", "11"},
              {"Delay on start-up screen in seconds", "10"}},
             "DE:10\r\n",
             "Answer must be from 3 to 10"},
        Case{"MaxTime119IsRefused120Taken",
             "",
             "F",
             {{"Maximum time in Seconds [Default: 300]", "119\r"},
              {"Maximum time in Seconds", "120\r"}},
             "MS:120\r\n",
             "Answer must be from 120 to 60000 seconds."},
        Case{"MaxTime60001IsRefused60000Taken",
             "",
             "F",
             {{"Maximum time in Seconds", "60001"}, {"Maximum time in Seconds", "60000"}},
             "MS:60000\r\n",
             "Answer must be from 120 to 60000 seconds."},
        Case{"ChatMessageSameKeepsIt",
             "SY:The sysop is here\r\n",
             "G",
             {{"Message to be displayed:", "same\r"}},
             "SY:The sysop is here\r\n"},
        // 0 and 16 are refused; then every colour back at its default removes C1: to C6:.
        Case{"ColoursRefuseZeroAndSixteenAndDefaultsLeaveNoLines",
             kColors + "TT:1\r\n",
             "H",
             {{"Color of Endpoints [Default: 15]", "0\r"},
              {"Color of Endpoints", "16"},
              {"Color of Endpoints", "15"},
              {"Color of Sub Endpoints [Default: 11]", "\r"},
              {"Mixed Color 1 [Default: 9]", "\r"},
              {"Mixed Color 2 [Default: 1]", "\r"},
              {"Local Text Chat Color [Default: 15]", "\r"},
              {"Remote Text Chat Color [Default: 11]", "\r"}},
             "TT:1\r\n",
             "Answer must be from 1 to 15."},
        Case{"ColoursTaken",
             "",
             "H",
             {{"Color of Endpoints", "14"},
              {"Color of Sub Endpoints", "10"},
              {"Mixed Color 1", "2\r"},
              {"Mixed Color 2", "6\r"},
              {"Local Text Chat Color", "\r"},
              {"Remote Text Chat Color", "13"}},
             "C1:14\r\nC2:10\r\nC3:2\r\nC4:6\r\nC6:13\r\n"},
        Case{"FontTakesOnlyZeroOrOne",
             "",
             "I",
             {{"Select your perferred font (0/1) [Default: 0]", "2"},
              {"Select your perferred font", "1"}},
             "TT:1\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Saves level 25, leaves the editor, enters it again and expects 25 on its menu. The handlers are
// used in the order they are registered, so the two that wait for the same level text stand for
// the first and the second visit.
TEST(ConfigEditor, AccessLevelPersistsAcrossVisits) {
  UtilScenario s;
  bool shownAgain = false;
  s.Script({{"Your Choice", "C"}, {kConfigPrompt, "D"}, {"Lowest access", "25\r"}});
  s.platform.OnScreenKeys("Minimum Access Level: 25", {"X"});
  s.platform.OnScreenKeys("Your Choice", {"C"});
  // This is the second visit. The flag is set here and not in the step above, because the first
  // showing only proves that the running editor knows the new level.
  s.platform.WhenScreenShows("Minimum Access Level: 25", [&](FakePlatform& p) {
    shownAgain = true;
    p.keyboard.keys.push_back("x");
  });
  s.platform.OnScreenKeys("Your Choice", {"Q"});
  EXPECT_EQ(s.Run(), 0);
  EXPECT_TRUE(shownAgain);
  EXPECT_EQ(s.Read(kConfigFileName), "AC:25\r\n");
}

// The pair is the configuration file and the text expected after the label of row (F).
class MaxTimeShown : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

// The row is copied while the editor's menu is up, and Escape is typed only after that, since the
// next screen would replace it.
TEST_P(MaxTimeShown, InSecondsMinutesAndHours) {
  const auto& [config, shown] = GetParam();
  UtilScenario s;
  s.Write(kConfigFileName, config);
  std::string row;
  s.Script({{"Your Choice", "C"}});
  s.platform.WhenScreenShows(kConfigPrompt, [&](FakePlatform& p) {
    row = RowTrimmed(p, s.RowShowing("(F)"));
    p.keyboard.keys.push_back("\x1b");
  });
  s.Run();
  EXPECT_EQ(row, std::string("(F) Maximum time in Brimquill: ") + shown);
}

INSTANTIATE_TEST_SUITE_P(
    Times, MaxTimeShown,
    ::testing::Values(std::pair{"AC:1\r\n", "300 seconds. (5.00 Minutes)(0.08 Hour)"},
                      std::pair{"MS:3600\r\n", "3600 seconds. (60.00 Minutes)(1.00 Hour)"},
                      std::pair{"MS:7182\r\n", "7182 seconds. (119.70 Minutes)(2.00 Hour)"},
                      std::pair{"MS:7199\r\n", "7199 seconds. (119.98 Minutes)(2.00 Hour)"},
                      std::pair{"MS:7200\r\n", "7200 seconds. (120.00 Minutes)(2.00 Hours)"}));

}  // namespace
}  // namespace brim::test
