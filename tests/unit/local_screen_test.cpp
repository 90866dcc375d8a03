// The local screen model: wrap, scroll region, tab, colours and clear.

#include "platform/console/local_screen.h"

#include <gtest/gtest.h>

namespace brim {
namespace {

// The two letters fill columns 79 and 80, and the column then reads 80, not 81 or 1. The move to
// row 4 happens only when the next character is written.
TEST(LocalScreen, WritingColumn80LeavesTheWrapPending) {
  LocalScreen s;
  s.MoveTo(3, 79);
  s.Write("ab");
  EXPECT_EQ(s.Row(), 3);
  EXPECT_EQ(s.Col(), 80);
  s.Write("c");
  EXPECT_EQ(s.At(4, 1).ch, 'c');
  EXPECT_EQ(s.Col(), 2);
  s.MoveTo(5, 80);
  s.Write("x");
  s.NewLine();  // a line end after a pending wrap moves down once
  EXPECT_EQ(s.Row(), 6);
  EXPECT_EQ(s.Col(), 1);
}

// The scroll lifts rows 1 to 23 by one: "top" is lost, "last" ends up on row 22, and the cursor
// stays on the emptied row 23. Row 24 lies outside the region and keeps its text.
TEST(LocalScreen, LineEndAtTheRegionBottomScrollsOnlyTheRegion) {
  LocalScreen s;
  s.SetScrollRegion(1, 23);
  s.MoveTo(1, 1);
  s.Write("top");
  s.MoveTo(24, 1);
  s.Write("bar");
  s.MoveTo(23, 1);
  s.WriteLine("last");
  EXPECT_EQ(s.Row(), 23);
  EXPECT_EQ(s.RowText(22).substr(0, 4), "last");
  EXPECT_EQ(s.RowText(1).substr(0, 3), "   ");
  EXPECT_EQ(s.RowText(24).substr(0, 3), "bar");
}

// On row 25 neither a wrap nor a line end has anywhere to go, so the cursor stays there and row 1
// is not scrolled away.
TEST(LocalScreen, RowsBelowTheRegionNeverScroll) {
  LocalScreen s;  // region 1-24
  s.MoveTo(1, 1);
  s.Write("keep");
  s.MoveTo(25, 79);
  s.Write("ab");
  s.Write("c");
  s.NewLine();
  EXPECT_EQ(s.Row(), 25);
  EXPECT_EQ(s.RowText(1).substr(0, 4), "keep");
}

TEST(LocalScreen, EmptyLinesStopAtTheRegionBottom) {
  LocalScreen s;
  for (int i = 0; i < 300; ++i) s.NewLine();
  EXPECT_EQ(s.Row(), 24);
}

// Going from column 5 to 10 paints the cells passed over in the current background, checked at
// column 9. A target to the left, such as 3, leaves the cursor alone.
TEST(LocalScreen, TabFillsToTheColumnOnlyWhenLeftOfIt) {
  LocalScreen s;
  s.SetColors(0, 7);
  s.MoveTo(2, 5);
  s.TabTo(10);
  EXPECT_EQ(s.Col(), 10);
  EXPECT_EQ(s.At(2, 9).bg, 7);
  s.TabTo(3);
  EXPECT_EQ(s.Col(), 10);
}

// Colour 26 is 10 plus 16 for blinking, and the cell stores it unsplit. Clear fills the region
// with blanks in the colours set at that moment.
TEST(LocalScreen, ColoursKeepTheBlinkAndClearHomesToTheRegionTop) {
  LocalScreen s;
  s.SetColors(26, 4);
  s.Write("x");
  EXPECT_EQ(s.At(1, 1), (Cell{'x', 26, 4}));
  s.SetScrollRegion(3, 20);
  s.SetColors(7, 1);
  s.Clear();
  EXPECT_EQ(s.Row(), 3);
  EXPECT_EQ(s.At(1, 1).ch, 'x');  // above the region stays
  EXPECT_EQ(s.At(3, 1), (Cell{' ', 7, 1}));
}

}  // namespace
}  // namespace brim
