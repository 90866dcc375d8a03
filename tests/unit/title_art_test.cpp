// The title's row layout: the letter shapes are free, their rows and columns are not.

#include "door/startup/title_art.h"

#include <gtest/gtest.h>

#include "shared/cp437.h"

namespace brim {
namespace {

// The first and last non-blank cell of a row, counted from 1.
std::pair<size_t, size_t> Extent(const std::string& row) {
  // For a row of blanks both searches give npos, and adding 1 wraps it to 0, so the result is {0,
  // 0}.
  return {row.find_first_not_of(' ') + 1, row.find_last_not_of(' ') + 1};
}

TEST(TitleArt, BlockFontRows) {
  const std::string first = BlockTitleRow(1);
  EXPECT_EQ(first.substr(0, 7).find(" "), std::string::npos);  // 7 cells in column 1
  EXPECT_EQ(first.find_first_not_of(' ', 7), 47u);  // the second piece starts in column 48
  EXPECT_EQ(first.size(), 55u);
  EXPECT_NE(first[47], ' ');
  EXPECT_NE(first[54], ' ');
  const size_t lengths[] = {78, 75, 74, 73};
  // The lengths start with row 2, hence the index row - 2: row 2 must reach from column 1 to
  // column 78, row 5 to column 73.
  for (int row = 2; row <= 5; ++row) {
    EXPECT_EQ(Extent(BlockTitleRow(row)), std::make_pair(size_t{1}, lengths[row - 2])) << row;
  }
  for (int row = 1; row <= 5; ++row) {
    for (char ch : BlockTitleRow(row)) {
      bool accent = ch == cp437::kLowerHalfBlock;
      EXPECT_TRUE(ch == ' ' || ch == cp437::kUpperHalfBlock || (accent && row == 3)) << row;
    }
  }
  const std::string third = BlockTitleRow(3);
  // kTitleAccentCell counts from 1. The five cells from there are two lower half blocks and three
  // blanks, and the letter goes on in the cell right after them.
  EXPECT_EQ(third.substr(kTitleAccentCell - 1, 5), std::string(2, cp437::kLowerHalfBlock) + "   ");
  EXPECT_NE(third[kTitleAccentCell + 4], ' ');
}

TEST(TitleArt, LineFontRows) {
  const std::string allowed = std::string("_/\\.| ") + cp437::kLightVertical;
  for (int row = 1; row <= 5; ++row) {
    const std::string cells = LineTitleRow(row);
    EXPECT_NE(cells.front(), ' ') << row;
    EXPECT_NE(cells.back(), ' ') << row;
    EXPECT_GE(cells.size(), 62u) << row;
    EXPECT_LE(cells.size(), 64u) << row;
    EXPECT_EQ(cells.find_first_not_of(allowed), std::string::npos) << row;
    // The upper three rows start one column further right than the lower two.
    EXPECT_EQ(LineTitleColumn(row), row <= 3 ? 8 : 7);
  }
}

// Four blanks stay as they are, since ESC[5C is itself four bytes; from five on a run becomes a
// skip. One skip covers at most 40 cells, and the rest follows the same rule: 43 leaves 3 plain
// blanks, 47 a second skip of 7.
TEST(TitleArt, LongRunsOfBlanksBecomeCursorSkips) {
  EXPECT_EQ(WithCursorSkips("a    b"), "a    b");
  EXPECT_EQ(WithCursorSkips("a     b"), "a\x1b[5Cb");
  EXPECT_EQ(WithCursorSkips("a" + std::string(40, ' ') + "b"), "a\x1b[40Cb");
  EXPECT_EQ(WithCursorSkips("a" + std::string(43, ' ') + "b"), "a\x1b[40C   b");
  EXPECT_EQ(WithCursorSkips("a" + std::string(47, ' ') + "b"), "a\x1b[40C\x1b[7Cb");
  EXPECT_EQ(WithCursorSkips("      "), "\x1b[6C");
}

}  // namespace
}  // namespace brim
