// Text helpers: cleaning, the value of a text, number texts and the tokenizer.

#include "shared/text.h"

#include <gtest/gtest.h>

namespace brim {
namespace {

// Trimming sees the control bytes as the ends of the text, and dropping them afterwards doesn't
// trim again.
TEST(Text, CleanTextTrimsThenDropsOutsidePrintable) {
  const std::pair<std::string, std::string> cases[] = {
      {"  hello  ", "hello"},
      {"a\tb", "ab"},
      {"\x01 x \x02", " x "},  // the trim comes first, so blanks inside controls stay
      {std::string("caf\x82"), "caf"},
      {"~tilde~", "~tilde~"},
      {"", ""},
      {"   ", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Cleaned(in), out) << in;
}

// The longest leading part that reads as a number counts: "1e" has no exponent digits and falls
// back to 1. Without a number the value is 0, and so it is for "1e999", which is too large for a
// double.
TEST(Text, ValueOfReadsTheLeadingNumber) {
  const std::pair<const char*, double> cases[] = {
      {"50", 50},
      {"-500", -500},
      {"  12abc", 12},
      {"7.5", 7.5},
      {"1E3", 1000},
      {"1e", 1},
      {"abc", 0},
      {"", 0},
      {"+3", 3},
      {"00050", 50},
      {".5", 0.5},
      {"-", 0},
      {"2400 BAUD,N,8,1", 2400},
      {"1e999", 0},
  };
  for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(ValueOf(text), value) << text;
}

// The blank stands where a minus sign would, and a fraction below one loses its leading zero.
// IntegerText adds no blank.
TEST(Text, NumberTextHasALeadingBlankUnlessNegative) {
  EXPECT_EQ(NumberText(5), " 5");
  EXPECT_EQ(NumberText(0), " 0");
  EXPECT_EQ(NumberText(-5), "-5");
  EXPECT_EQ(NumberText(7.5), " 7.5");
  EXPECT_EQ(NumberText(0.5), " .5");
  EXPECT_EQ(IntegerText(100), "100");
}

TEST(Text, TokenizerWalksRunsOfDelimiters) {
  Tokenizer t;
  // A text that isn't empty starts a new walk; an empty one continues the walk where the last call
  // stopped, so these calls depend on their order.
  EXPECT_EQ(t.NextToken("/L/Q -D:2", "/-: "), "L");
  EXPECT_EQ(t.NextToken("", "/-: "), "Q");
  EXPECT_EQ(t.NextToken("", "/-: "), "D");
  EXPECT_EQ(t.NextToken("", "/-: "), "2");
  EXPECT_EQ(t.NextToken("", "/-: "), "");
  EXPECT_EQ(t.NextToken("", "/-: "), "");
  EXPECT_EQ(t.NextToken("//", "/"), "");
}

}  // namespace
}  // namespace brim
