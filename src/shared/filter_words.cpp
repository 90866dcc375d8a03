/*
 * Finds unwanted words in a post by comparing words and post in one folded form. FilterList copies
 * the built-in table with each leading "~" turned into a blank, and FilterFileReader turns the
 * sysop's lines into custom words within a memory budget. ScanForWords then hands the words in
 * order to CheckWord and stops at the first hit. A fold swaps one character for one, so a position
 * in the folded text is also the position in the post.
 */
#include "shared/filter_words.h"

#include <algorithm>

#include "shared/text.h"

namespace brim {

const std::array<const char*, 6> kCategoryNames = {
    "", "Cussing", "Name Calling", "Advertising", "Illegal Posts", "Data Word",
};

const std::array<int, 5> kCategoryColors = {0, 14, 10, 11, 13};

const std::array<const char*, 41> kBuiltInWordTable = {
    "",
    // 1 Cussing
    "STUPID",
    "S}{IT",
    "SHIT",
    "FUCK",
    "DUMASS",
    "ASSHOLE",
    "FREAK",
    "~ASS",
    "ASSWIPE",
    "PKUCK",
    // 2 Name Calling
    "IDIOT",
    "SUCK",
    "GEEK",
    "JERK",
    "DICK",
    "LOSER",
    "FAG",
    "DUMMY",
    "MORON",
    "BITCH",
    // 3 Advertising: "###-####" is a telephone number once its digits are folded
    "~SELL",
    "~SALE",
    "~CALL",
    "~RENT",
    "~BUY",
    "###-####",
    "~LEASE",
    "~YARDSALE",
    "~GARAGESALE",
    "~JUNKSALE",
    // 4 Illegal Posts
    "PIRATE",
    "PENIS",
    "~RAPE",
    "DRUG",
    "SEX",
    "DEATH",
    "SATAN",
    "~ELITE",
    "~ANARCHY",
    "~HOMICIDE",
};

// Applied in this order; no fold maps a character that an earlier one produced, so each
// character changes at most once. The semicolon is listed twice.
const std::array<CharFold, 31> kCharFolds = {{
    {0, 0},     {'$', 'S'}, {'!', 'I'}, {'|', 'I'}, {'(', 'C'}, {'[', 'C'}, {'<', 'C'}, {')', 'D'},
    {']', 'D'}, {'>', 'D'}, {'@', 'U'}, {'#', 'U'}, {'&', 'U'}, {'*', 'U'}, {'.', ' '}, {',', ' '},
    {'?', ' '}, {';', ' '}, {'~', ' '}, {';', ' '}, {'0', '#'}, {'1', '#'}, {'2', '#'}, {'3', '#'},
    {'4', '#'}, {'5', '#'}, {'6', '#'}, {'7', '#'}, {'8', '#'}, {'9', '#'}, {'%', 'U'},
}};

const std::array<const char*, 6> kChatReplies = {
    "",
    "You're real bored.",
    "Write another AutoPost..GeZ",
    "What do you want me to do?  Talk Back?",
    "Get a life!..Sleep.",
    "Quit chatting to yourself...Make some friends.",
};

FilterList::FilterList() {
  for (int k = 0; k <= kCustomCategory; ++k) CategoryNames[k] = kCategoryNames[k];
  CategoryColors = kCategoryColors;
  for (size_t j = 0; j < BuiltInWords.size(); ++j) {
    BuiltInWords[j] = kBuiltInWordTable[j];
    // Only the "~" is turned here. A full fold without keepNumberSign would make "###-####" into
    // "UUU-UUUU", and the folded "555-1234" would no longer match it.
    if (BuiltInWords[j].starts_with('~')) BuiltInWords[j][0] = ' ';
  }
}

namespace {

char Folded(char ch, bool keepNumberSign) {
  if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  // Slot 0 is unused. The "#" fold stands before the digit folds, so a typed "#" ends as "U" while
  // a "5" becomes "#" and stays so.
  for (size_t i = 1; i < kCharFolds.size(); ++i) {
    if (keepNumberSign && kCharFolds[i].from == '#') continue;
    if (ch == kCharFolds[i].from) ch = kCharFolds[i].to;
  }
  return ch;
}

}  // namespace

char FoldChar(char ch) {
  return Folded(ch, false);
}

std::string FoldText(std::string_view text, bool keepNumberSign) {
  std::string folded(text);
  for (char& ch : folded) ch = Folded(ch, keepNumberSign);
  return folded;
}

std::optional<std::string> FilterFileEntry(std::string_view line) {
  std::string entry = Upper(Left(TrimLeadingBlanks(line), kFilterWordLength));
  CleanText(entry);
  // Comments must be recognised before the fold, which turns ";" into a blank and would let the
  // line through as a word.
  if (entry.empty() || entry.starts_with("REM") || entry.starts_with(';')) return std::nullopt;
  entry = FoldText(entry, true);
  if (entry.find_first_not_of(' ') == std::string::npos) return std::nullopt;
  return entry;
}

bool FilterFileReader::Take(std::string_view line) {
  if (lowMemory_ || words_.size() >= static_cast<size_t>(kMaxCustomWords)) return false;
  std::optional<std::string> entry = FilterFileEntry(line);
  if (!entry) return true;
  used_ += static_cast<int64_t>(entry->size()) + kDescriptorBytes;
  words_.push_back(std::move(*entry));
  // Words of 30 characters cost 34 bytes each, so after 936 of them 944 bytes are left and reading
  // stops. The word that brings the stop is kept.
  if (words_.size() % 2 == 0 && FreeBytes() < kLowMemoryBytes) lowMemory_ = true;
  return !lowMemory_ && words_.size() < static_cast<size_t>(kMaxCustomWords);
}

std::optional<WordHit> CheckWord(std::string_view scanText, std::string_view word) {
  if (word.empty()) return std::nullopt;
  size_t found = scanText.find(word);
  if (found == std::string_view::npos) return std::nullopt;
  int p = static_cast<int>(found) + 1;
  int length = static_cast<int>(word.size());
  // The blank ties the word to the start of a written word: " SELL" in "WE SELL IT " is found at
  // position 3 and returned as start 4, length 4.
  if (word.front() == ' ') return WordHit{p + 1, length - 1};
  return WordHit{p, length};
}

ScanVerdict ScanForWords(const FilterList& list, const std::array<bool, 5>& scanOff,
                         std::string_view scanText) {
  ScanVerdict verdict;
  for (int k = 1; k <= kBuiltInCategories; ++k) {
    if (scanOff[k]) continue;
    // Category 3, for example, covers words 21 to 30.
    for (int j = kWordsPerCategory * (k - 1) + 1; j <= kWordsPerCategory * k; ++j) {
      // Counted before the comparison, so the word that hits has its dot too.
      ++verdict.builtInDots;
      if (auto hit = CheckWord(scanText, list.BuiltInWords[j])) {
        verdict.category = k;
        verdict.hit = *hit;
        return verdict;
      }
    }
  }
  for (const std::string& word : list.CustomWords) {
    ++verdict.customDots;
    if (auto hit = CheckWord(scanText, word)) {
      verdict.category = kCustomCategory;
      verdict.hit = *hit;
      return verdict;
    }
  }
  return verdict;
}

}  // namespace brim
