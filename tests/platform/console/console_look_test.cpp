// What the console view draws: every CP437 byte as a printable glyph, and the PC colours as
// the terminal can show them.

#include <gtest/gtest.h>

#include <set>

#include "platform/console/console_colors.h"
#include "shared/cp437_glyphs.h"

namespace brim {
namespace {

TEST(Cp437Glyphs, EveryByteIsAPrintableCharacterAndTheDrawingSetIsExact) {
  std::set<char32_t> seen;
  for (int byte = 0; byte < 256; ++byte) {
    char32_t glyph = Cp437Glyph(static_cast<unsigned char>(byte));
    EXPECT_GE(glyph, U' ') << byte;
    EXPECT_FALSE(glyph >= 0x7F && glyph < 0xA0) << byte;
    seen.insert(glyph);
  }
  // 0, 32 and 255 may all look blank; every other byte has its own shape.
  EXPECT_GE(seen.size(), 254u);
  EXPECT_EQ(Cp437ToUtf8("A\xFE\xC4\x01"), "A\u25A0\u2500\u263A");
  EXPECT_EQ(Cp437ToUtf8("\xB0\xDB\x1B\x7F"), "\u2591\u2588\u2190\u2302");
}

TEST(ColorPlan, SixteenColoursAreTheTerminalsOwnAndBlinkIsAnAttribute) {
  ColorPlan plan(256, 256);
  CellLook bright = plan.Look(14, 1), blinking = plan.Look(30, 1);
  EXPECT_FALSE(bright.bold);
  EXPECT_FALSE(bright.blink);
  EXPECT_TRUE(blinking.blink);
  EXPECT_EQ(blinking.pair, bright.pair);
  EXPECT_NE(plan.Look(6, 1).pair, bright.pair);
  EXPECT_EQ(plan.ForegroundCount(), 16);
}

TEST(ColorPlan, EightColoursShowBrightAsBoldAndTooFewPairsDropColour) {
  ColorPlan eight(8, 64);
  EXPECT_TRUE(eight.Look(9, 0).bold);
  EXPECT_EQ(eight.Look(9, 0).pair, eight.Look(1, 0).pair);
  ColorPlan none(0, 0);
  CellLook look = none.Look(15, 4);
  EXPECT_EQ(look.pair, 0);
  EXPECT_TRUE(look.bold);
  EXPECT_TRUE(look.reverse);
  EXPECT_FALSE(none.Look(7, 0).reverse);
}

}  // namespace
}  // namespace brim
