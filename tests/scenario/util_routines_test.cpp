// The utilities' screen routines: the line editor, the date styles, the separator and the wait.

#include <gtest/gtest.h>

#include <set>

#include "support/util_scenario.h"

namespace brim::test {
namespace {

// One call of LineInput: what it is given, the keys typed and what must come back. Just the rows
// listed in rows are compared, so a case checks a row's emptiness by listing "". keysLeft is 0
// unless given, which means the editor must take each key.
struct InputCase {
  const char* name;
  int maxLength;
  const char* prompt;
  const char* defaultText;
  std::vector<Key> keys;
  std::string result;
  std::vector<std::string> rows;  // the screen from row 1
  size_t keysLeft = 0;
};

class LineInputCases : public ::testing::TestWithParam<InputCase> {};

TEST_P(LineInputCases, ReturnsAndShows) {
  const InputCase& c = GetParam();
  UtilScenario s;
  // The keys are queued before the call, so the editor finds them waiting and a case can count
  // what it left behind.
  for (const Key& key : c.keys) s.platform.keyboard.keys.push_back(key);
  EXPECT_EQ(s.Util().LineInput(c.maxLength, c.prompt, c.defaultText), c.result);
  for (size_t i = 0; i < c.rows.size(); ++i) {
    EXPECT_EQ(RowTrimmed(s.platform, static_cast<int>(i) + 1), c.rows[i]) << "row " << i + 1;
  }
  EXPECT_EQ(s.platform.keyboard.keys.size(), c.keysLeft);
}

// With a length of 2, "abc" fills the field at b and the call returns without Enter, leaving c in
// the queue: keysLeft is 1. Enter on an empty field returns the default, and a Backspace before it
// changes nothing. A length of 1 turns y into Y. The literal with the refused bytes is split
// before b because b is a hex digit and would otherwise be read as part of \x7f.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineInputCases,
    ::testing::Values(
        InputCase{"FullFieldEndsByItself", 2, "Month", "", Typed("abc"), "ab", {"Month >> ab"}, 1},
        InputCase{"DefaultTakenOnEnter", 2, "Color", "15", Typed("\r"), "15", {"Color >> 15", ""}},
        InputCase{"EmptyPromptPutsTheFieldBelow",
                  10,
                  "",
                  "",
                  Typed("hi\r"),
                  "hi",
                  {"Message to be displayed:", "hi"}},
        InputCase{"TildeIsRefused", 10, "P", "", Typed("a~b\r"), "ab", {"P >> ab"}},
        InputCase{"ControlAndHighBytesAreRefused",
                  10,
                  "P",
                  "",
                  Typed("a\x01\xfe\x7f"
                        "b\r"),
                  "ab",
                  {"P >> ab"}},
        InputCase{"OneCharacterIsUpperCased", 1, "P", "N", Typed("y"), "Y", {"P >> Y"}},
        InputCase{"BackspaceRubsOut", 10, "P", "", Typed("ab\bc\r"), "ac", {"P >> ac"}},
        InputCase{"BackspaceOnEmptyDoesNothing", 10, "P", "7", Typed("\b\r"), "7", {"P >> 7"}},
        InputCase{"EscapeEndsAndKeeps", 10, "P", "", Typed("ab\x1b"), "ab", {"P >> ab"}},
        InputCase{"ExtendedKeysAreIgnored",
                  10,
                  "P",
                  "",
                  {ExtendedKey(scan::kHome), "a", "\r"},
                  "a",
                  {"P >> a"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The prompt "P" and " >> " take columns 1 to 5, so a field of 5 covers columns 6 to 10 and column
// 11 is back to black. The default "x" is offered but "a" is typed, so the cursor rests at column
// 7 of the same row.
TEST(LineInput, FieldIsWhiteOnBlueAndTheLineEndsOnlyForTheDefault) {
  UtilScenario s;
  s.platform.keyboard.keys = {"a", "\r"};
  s.Util().LineInput(5, "P", "x");
  const LocalScreen& screen = s.platform.screen;
  for (int col = 6; col <= 10; ++col) {
    EXPECT_EQ(screen.At(1, col).bg, 1) << col;
    EXPECT_EQ(screen.At(1, col).fg, 15) << col;
  }
  EXPECT_EQ(screen.At(1, 11).bg, 0);
  EXPECT_EQ(screen.Row(), 1);  // typed text: the cursor stays after it
  EXPECT_EQ(screen.Col(), 7);
}

struct DateCase {
  const char* date;
  DateStyle style;
  const char* shown;
};

class ShowDateCases : public ::testing::TestWithParam<DateCase> {};

TEST_P(ShowDateCases, WritesTheStyle) {
  UtilScenario s;
  s.Util().ShowDate(GetParam().date, GetParam().style);
  EXPECT_EQ(RowTrimmed(s.platform, 1), GetParam().shown);
}

// The zeros of the short styles and of the long style's year are shown as the letter O, while the
// long style's day keeps its digits: October 10, 2OOO. A month's leading zero becomes a blank in
// Min, and Long drops the day's. Odd dates are still written: an empty one shows a default date,
// "7" has no day part and gives 7..7, and month 13 has no name, so the text begins with the point.
INSTANTIATE_TEST_SUITE_P(
    Styles, ShowDateCases,
    ::testing::Values(DateCase{"10-10-2000", DateStyle::Long, "October 10, 2OOO"},
                      DateCase{"10-10-2000", DateStyle::Min, "1O.1O.OO"},
                      DateCase{"01-05-1995", DateStyle::Min, " 1.O5.95"},
                      DateCase{"01-05-1995", DateStyle::No, "Jan.O5.95"},
                      DateCase{"01-05-1995", DateStyle::Long, "January 5, 1995"},
                      DateCase{"", DateStyle::No, "Jan.O5.96"},
                      DateCase{"7", DateStyle::Min, "7..7"},
                      DateCase{"13-45-1996", DateStyle::No, ".45.96"}));

TEST(ShowDate, LongStyleBlanksToTheRowEndAndEndsTheLine) {
  UtilScenario s;
  // The row is full of x beforehand, so a style that wrote just its own text would leave some
  // after the date.
  s.platform.screen.Write(std::string(80, 'x'));
  s.platform.screen.MoveTo(1, 1);
  s.Util().ShowDate("10-10-2000", DateStyle::Long);
  EXPECT_EQ(RowTrimmed(s.platform, 1), "October 10, 2OOO");
  EXPECT_EQ(s.platform.screen.Row(), 2);
  EXPECT_EQ(s.platform.screen.Col(), 1);
}

// Draws a rule with the given colours over row 1 and returns the foreground of its 76 columns,
// column 1 at index 0. The colours stay set in the scenario afterwards.
std::vector<int> RuleColors(UtilScenario& s, std::array<int, 4> colors) {
  s.Util().MutableState().config.lineColors = colors;
  s.platform.screen.MoveTo(1, 1);
  s.Util().DrawRule();
  std::vector<int> shown;
  for (int col = 1; col <= 76; ++col) shown.push_back(s.platform.screen.At(1, col).fg);
  return shown;
}

TEST(DrawRule, OneColourMixedOrRandomMiddle) {
  UtilScenario s;
  EXPECT_EQ(RuleColors(s, {1, 1, 1, 1}), std::vector<int>(76, 1));
  EXPECT_EQ(RowTrimmed(s.platform, 1), Glyphs(std::string(76, '=')));
  EXPECT_EQ(s.platform.screen.Row(), 2);

  // The first two colours go to the two outermost cells at each end, mirrored. The last two are
  // equal here, so the middle has one colour.
  std::vector<int> semi(76, 9);
  semi[0] = semi[75] = 15;
  semi[1] = semi[74] = 11;
  EXPECT_EQ(RuleColors(s, {15, 11, 9, 9}), semi);

  std::vector<int> mixed = RuleColors(s, {15, 11, 9, 1});
  EXPECT_EQ((std::vector<int>{mixed[0], mixed[1], mixed[2], mixed[73], mixed[74], mixed[75]}),
            (std::vector<int>{15, 11, 9, 9, 11, 15}));
  // With different third and fourth colours, indexes 2 and 73 keep the third and the 70 cells
  // between, 3 to 72, mix both. The set shows that each of the two turns up and no other does.
  std::set<int> middle(mixed.begin() + 3, mixed.begin() + 73);
  EXPECT_EQ(middle, (std::set<int>{1, 9}));
  EXPECT_NE(RuleColors(s, {15, 11, 9, 1}), mixed);  // a fresh draw each time
}

// The cursor stands after "text" in row 1, so the rule has to move to row 2 first and leaves the
// cursor on row 3.
TEST(DrawRule, EndsAnUnfinishedLineFirst) {
  UtilScenario s;
  s.platform.screen.Write("text");
  s.Util().DrawRule();
  EXPECT_EQ(RowTrimmed(s.platform, 1), "text");
  EXPECT_EQ(RowTrimmed(s.platform, 2).size(), 76u);
  EXPECT_EQ(s.platform.screen.Row(), 3);
}

TEST(WaitSeconds, AWaitingKeyEndsItAtOnceAndIsTaken) {
  UtilScenario s;
  s.platform.keyboard.keys = {"x", "y"};
  s.Util().WaitSeconds(0.3);
  // The clock has not moved, and of the two keys one is left: the wait took just the key that
  // ended it.
  EXPECT_EQ(s.platform.Now(), 0);
  EXPECT_EQ(s.platform.keyboard.keys.size(), 1u);

  s.platform.keyboard.keys.clear();
  s.Util().WaitSeconds(0.3);
  // The clock still stood at 0, so this reading is the length of the second wait: 290 ms for 0.3 s
  // with no key.
  EXPECT_EQ(s.platform.Now(), 290);
}

TEST(ClearRoutines, ClearBelowStopsAtRow22AndLineRestEndsAt75) {
  UtilScenario s;
  LocalScreen& screen = s.platform.screen;
  // Filling the rows with x makes both a missed cell and one blanked by mistake visible.
  for (int row = 1; row <= 24; ++row) {
    screen.MoveTo(row, 1);
    screen.Write(std::string(80, 'x'));
  }
  screen.MoveTo(20, 1);
  s.Util().ClearBelow();
  EXPECT_EQ(RowTrimmed(s.platform, 19), std::string(80, 'x'));
  EXPECT_EQ(RowTrimmed(s.platform, 20), "");
  EXPECT_EQ(RowTrimmed(s.platform, 22), "");
  EXPECT_EQ(RowTrimmed(s.platform, 23), std::string(80, 'x'));
  EXPECT_EQ(screen.Row(), 23);
  s.Util().ClearBelow();  // on row 23: nothing
  EXPECT_EQ(RowTrimmed(s.platform, 23), std::string(80, 'x'));

  screen.MoveTo(1, 10);
  s.Util().ClearLineRest();
  // From column 10 to 75 is 66 blanks; the 9 cells before and the 5 after keep their x, which
  // makes 80.
  EXPECT_EQ(RowTrimmed(s.platform, 1), std::string(9, 'x') + std::string(66, ' ') + "xxxxx");
  EXPECT_EQ(screen.Row(), 2);
  EXPECT_TRUE(screen.CursorVisible());
}

}  // namespace
}  // namespace brim::test
