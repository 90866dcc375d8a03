// The filter's tables, the folds, the filter file's entries and the matching of posts.

#include "shared/filter_words.h"

#include <gtest/gtest.h>

namespace brim {
namespace {

TEST(FilterWords, BuiltInWordsTurnTheirTildeIntoABlank) {
  FilterList list;
  EXPECT_EQ(list.BuiltInWords[1], "STUPID");
  EXPECT_EQ(list.BuiltInWords[6], "ASSHOLE");
  // The leading blank lets the word match only at the start of a word, so "class" and "passage"
  // pass.
  EXPECT_EQ(list.BuiltInWords[8], " ASS");
  EXPECT_EQ(list.BuiltInWords[26], "###-####");
  EXPECT_EQ(list.BuiltInWords[40], " HOMICIDE");
  EXPECT_EQ(list.CategoryNames[5], "Data Word");
  EXPECT_TRUE(list.CustomWords.empty());
}

// The net effect of the 30 folds applied in order to one typed character.
TEST(FilterWords, FoldOfATypedCharacter) {
  // A folded value of 0 stands for a letter, which is expected back as its capital.
  const struct {
    const char* typed;
    char folded;
  } cases[] = {
      {"aAzZ", 0},  {"$", 'S'},     {"!|", 'I'},    {"([<", 'C'},
      {")]>", 'D'}, {"@#&*%", 'U'}, {".,?;~", ' '}, {"0123456789", '#'},
  };
  for (const auto& c : cases) {
    for (const char* p = c.typed; *p; ++p) {
      // Clearing bit 0x20 makes a small letter a capital, 0x61 to 0x41, and leaves capitals as
      // they are.
      char expected = c.folded ? c.folded : static_cast<char>(*p & ~0x20);
      EXPECT_EQ(FoldChar(*p), expected) << "typed " << *p;
    }
  }
  for (char unchanged : std::string(" -'\"{}^+=_/\\:`")) EXPECT_EQ(FoldChar(unchanged), unchanged);
  EXPECT_EQ(FoldText("a$5", false), "AS#");
  // With true, as for filter entries, "#" stays the sign for any digit. In a post, folded with
  // false, a typed "#" becomes "U" like the other symbols.
  EXPECT_EQ(FoldText("#1", true), "##");
}

// Lines that start with ";" or REM are skipped, and REM needs no blank after it, so REMINDER is
// skipped as well. Outer blanks are trimmed before a tilde turns into a blank, so "~party~" keeps
// both of its blanks. An entry of 40 digits is cut short.
TEST(FilterWords, FilterFileEntries) {
  const struct {
    const char* line;
    const char* word;  // nullptr: not a word
  } cases[] = {
      {"; my words", nullptr},
      {"REM list", nullptr},
      {"REMINDER", nullptr},
      {"", nullptr},
      {"   ", nullptr},
      {"   hello world   ", "HELLO WORLD"},
      {"buy 4 sale!", "BUY # SALEI"},
      {"~cheap", " CHEAP"},
      {"555-1212", "###-####"},
      {"#1", "##"},
      {"~party~", " PARTY "},
      {"  1234567890123456789012345678901234567890", "##############################"},
      {"abc\x01\xfe", "ABC"},
      // Words that fold to blanks only would match every post.
      {"~", nullptr},
      {". , ;", nullptr},
  };
  for (const auto& c : cases) {
    std::optional<std::string> word = FilterFileEntry(c.line);
    if (c.word) {
      EXPECT_EQ(word, std::optional<std::string>(c.word)) << "line " << c.line;
    } else {
      // The message is built only when the check fails, and then the word has a value to show.
      EXPECT_FALSE(word) << "line " << c.line << " gave " << *word;
    }
  }
}

TEST(FilterWords, TheReaderTakes999WordsAndCommentsDoNotCount) {
  FilterFileReader reader;
  int lines = 0;
  bool more = true;
  // The bound of 3000 ends the test if the reader never says stop.
  while (more && lines < 3000) {
    more = reader.Take(lines % 3 == 0 ? "; comment" : "w" + std::to_string(lines));
    ++lines;
  }
  EXPECT_EQ(reader.Words().size(), 999u);
  EXPECT_EQ(reader.Words().front(), "W#");
  // Each three lines hold one comment and two words: 1497 lines give 998 words, then one comment
  // and one word follow.
  EXPECT_EQ(lines, 1499);  // 999 words and the 500 comments among them
  EXPECT_FALSE(reader.LowMemory());
  EXPECT_FALSE(reader.Take("more"));
}

TEST(FilterWords, TheReaderStopsAtTheEndOfARowWhenTextMemoryRunsLow) {
  FilterFileReader reader;
  const std::string longWord(30, 'X');
  int taken = 0;
  while (reader.Take(longWord)) ++taken;
  // The call that returned false still stored its word, so it is counted too.
  ++taken;
  EXPECT_TRUE(reader.LowMemory());
  // Words are stored two to a row, and the reader stops only when a row is full.
  EXPECT_EQ(taken % 2, 0);
  EXPECT_EQ(reader.Words().size(), static_cast<size_t>(taken));
  EXPECT_LT(reader.FreeBytes(), FilterFileReader::kLowMemoryBytes);
  // With the last row's two words given back, the free memory is not yet low: the reader stopped
  // at the first row that crossed the limit.
  EXPECT_GE(reader.FreeBytes() + 2 * 34, FilterFileReader::kLowMemoryBytes);
  EXPECT_GT(taken, 900);
}

// The post as the editor folds it, with the blank the scan appends.
std::string Scanned(std::string_view post) {
  // Without this blank, a word that ends in one, such as " PARTY ", could not match at the end of
  // a post.
  return FoldText(post, false) + " ";
}

// Starts count from 1, and a word's leading blank is left out of the hit while a trailing one is
// included: " PARTY " in "big party tonight" starts at 5 with length 6. The built-in dots equal
// the index of the word that was hit, or 40 when none was. The custom dots stay 0 after a built-in
// hit, as the scan stops there.
TEST(FilterWords, PostsAndVerdicts) {
  FilterList list;
  list.CustomWords = {" PARTY "};
  // True switches a category off, and the index is its number. With category 1 off its words give
  // no dots, so 30 are left of the 40.
  const std::array<bool, 5> allOn{}, cussingOff{false, true, false, false, false};
  const struct {
    const char* post;
    const std::array<bool, 5>& off;
    int category, start, length, builtInDots, customDots;
  } cases[] = {
      {"you are Stupid!", allOn, 1, 9, 6, 1, 0},
      {"my ass", allOn, 1, 4, 3, 8, 0},
      {"ass is fine", allOn, 0, 0, 0, 40, 1},
      {"class act", allOn, 0, 0, 0, 40, 1},
      {"passage", allOn, 0, 0, 0, 40, 1},
      {"Call 555-1234 now", allOn, 3, 6, 8, 26, 0},
      {"I live in Sussex", allOn, 4, 14, 3, 35, 0},
      {"#1 fan", allOn, 0, 0, 0, 40, 1},
      {"F*CK this", allOn, 1, 1, 4, 4, 0},
      {"S.E.X", allOn, 0, 0, 0, 40, 1},
      {"big party tonight", allOn, 5, 5, 6, 40, 1},
      {"party tonight", allOn, 0, 0, 0, 40, 1},
      {"big partying", allOn, 0, 0, 0, 40, 1},
      {"let us party", allOn, 5, 8, 6, 40, 1},
      {"stupid", cussingOff, 0, 0, 0, 30, 1},
      // Several categories: the first in the order decides, at the word's first occurrence.
      {"a moron and a pirate, stupid", allOn, 1, 23, 6, 1, 0},
  };
  for (const auto& c : cases) {
    ScanVerdict v = ScanForWords(list, c.off, Scanned(c.post));
    EXPECT_EQ(v.category, c.category) << c.post;
    EXPECT_EQ(v.builtInDots, c.builtInDots) << c.post;
    EXPECT_EQ(v.customDots, c.customDots) << c.post;
    if (c.category != 0) {
      EXPECT_EQ(v.hit.start, c.start) << c.post;
      EXPECT_EQ(v.hit.length, c.length) << c.post;
    }
  }
}

}  // namespace
}  // namespace brim
