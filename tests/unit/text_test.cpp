// Text helpers: cleaning, colour codes, plain letters, the value of a text, number texts and the
// tokenizer.

#include "shared/text.h"

#include <gtest/gtest.h>

#include "shared/colour_codes.h"
#include "shared/plain_letters.h"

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

// Every dialect of the scene's colour and cursor codes goes whole; what only looks like one
// stays.
TEST(Text, ColourCodesOfEveryDialectAreRemovedWhole) {
  const std::pair<std::string, std::string> cases[] = {
      {"\x1b[1;31mred\x1b[0m", "red"},
      {"\x1b[2J\x1b[10;5Hat\x1b[K", "at"},
      {"\x1b[?25lhidden", "hidden"},
      {"\x1b"
       "7saved\x1b"
       "8",
       "saved"},
      {"\x1b(Bset", "set"},
      {"cut \x1b[31", "cut "},
      {"\x01hbright\x01n plain", "bright plain"},
      {"\x01\x01", ""},
      {"\x03"
       "4heart\x03"
       "0",
       "heart"},
      {"\x03x", "\x03x"},
      {"@X1Fpcb@X07 done", "pcb done"},
      {"mail@Xa.org @XG1", "mail@Xa.org @XG1"},
      {"|12pipe|00 |XXgone", "pipe gone"},
      {"|0|011", ""},
      {"|\x1b[0m12 a|0\x01h1", " a"},
      {"|24 |9 |xy a|b", "|24 |9 |xy a|b"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(WithoutColourCodes(in), out) << in;
}

// A letter with a diacritic becomes its plain letters in each character set it comes in; other
// bytes stay for the cleaning to drop.
TEST(Text, LettersWithDiacriticsBecomePlainInEachCharacterSet) {
  const struct {
    CharacterSet charset;
    std::string in, out;
  } cases[] = {
      {CharacterSet::kCp437,
       "caf\x82 \x8Eg\x94 stra\xE1"
       "e \xA4",
       "cafe Ago strasse n"},
      {CharacterSet::kCp437, "\x9B\xC4", "\x9B\xC4"},
      {CharacterSet::kUtf8, "caf\xC3\xA9 \xC5\x93uvre \xC3\x9F", "cafe oeuvre ss"},
      {CharacterSet::kUtf8, "\xE2\x82\xAC \xC3", "\xE2\x82\xAC \xC3"},
      {CharacterSet::kLatin1, "caf\xE9 \xC6on \xD7", "cafe AEon \xD7"},
      {CharacterSet::kOther, "caf\x82", "caf\x82"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithPlainLetters(c.in, c.charset), c.out) << c.in;
}

TEST(Text, ANetworkFieldLosesItsCodesKeepsItsLettersAndIsCut) {
  const std::pair<std::string, std::string> cases[] = {
      {"  \x1b[31m caf\x82~ ok  ", "cafe ok"},
      {"|07" + std::string(9, 'x') + "  y", std::string(9, 'x')},
      // A dropped byte that joined the pieces of a code leaves no code behind.
      {"ok @X1\xFF"
       "F |1\x7F"
       "2",
       "ok"},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(Cleaned(in, NetworkText(CharacterSet::kCp437, 10)), out);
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
