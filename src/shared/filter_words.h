#pragma once
// The filter's words: four built-in categories of ten words, the sysop's own words from
// "BQFILTER.DAT" (category 5), and the character folds that make look-alike writings match.
// Words and posts are compared in their folded form: upper case, look-alikes replaced.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brim {

constexpr const char* kFilterFileName = "BQFILTER.DAT";

constexpr int kBuiltInCategories = 4;
constexpr int kCustomCategory = 5;  // "Data Word": the sysop's own words
constexpr int kWordsPerCategory = 10;
constexpr int kMaxCustomWords = 999;
constexpr size_t kFilterWordLength = 30;  // a file entry keeps its first 30 characters

struct CharFold {
  char from, to;
};

// The tables as the program holds them; index 0 is unused so that indexes follow the
// category and word numbers (1-5, 1-40, 1-30).
extern const std::array<const char*, 6> kCategoryNames;
extern const std::array<int, 5> kCategoryColors;             // the editor's "No ..." labels
extern const std::array<const char*, 41> kBuiltInWordTable;  // a leading "~" stands for a blank
extern const std::array<CharFold, 31> kCharFolds;
// Chat's answers to a sysop chatting in LOCAL mode; stored beside the category names.
extern const std::array<const char*, 6> kChatReplies;

// Everything the scan works on. Built with the built-in tables; the custom words come from
// the filter file.
struct FilterList {
  FilterList();
  std::array<std::string, 6> CategoryNames;
  std::array<int, 5> CategoryColors;
  std::array<std::string, 41> BuiltInWords;  // "~" already turned into a blank
  std::vector<std::string> CustomWords;      // folded, at most 999
  int CustomWordCount() const { return static_cast<int>(CustomWords.size()); }
};

// One typed character in the form the filter compares: upper case, then every fold in
// table order. Blanks are left alone.
char FoldChar(char ch);
// A whole text folded; keepNumberSign skips the number-sign fold, so that a "#" in a filter
// word stays the digit wildcard.
std::string FoldText(std::string_view text, bool keepNumberSign);

// One line of the filter file as a custom word: leading blanks off, the first 30 characters,
// upper case, cleaned and folded. Nothing for a comment ("REM..." or ";..."), an empty line,
// or a word of blanks only (it would match every post).
std::optional<std::string> FilterFileEntry(std::string_view line);

// Reads the filter file's lines in turn, within the text memory set aside for the custom
// words. Each word takes its characters and a 4-byte descriptor from a budget of 32768 bytes;
// after every second word (the end of a listing row) reading stops when less than 1000 bytes
// are left. 999 words of 30 characters would need 33966 bytes, so only a very large file of
// long words reaches the stop; everyday lists of a few hundred words never do.
class FilterFileReader {
 public:
  static constexpr int64_t kTextBudget = 32768;
  static constexpr int64_t kDescriptorBytes = 4;
  static constexpr int64_t kLowMemoryBytes = 1000;

  // Takes the next line; false once no further line is wanted.
  bool Take(std::string_view line);

  const std::vector<std::string>& Words() const { return words_; }
  std::vector<std::string> TakeWords() { return std::move(words_); }
  // True when reading stopped for want of text memory; FreeBytes then tells how much was left.
  bool LowMemory() const { return lowMemory_; }
  int64_t FreeBytes() const { return kTextBudget - used_; }

 private:
  std::vector<std::string> words_;
  int64_t used_ = 0;
  bool lowMemory_ = false;
};

// A word found in a post: its place in the text field, 1-based, and how many characters to
// underline (a leading blank of the word is not underlined).
struct WordHit {
  int start = 0;
  int length = 0;
};
// The first occurrence of word in the folded post, compared character for character.
std::optional<WordHit> CheckWord(std::string_view scanText, std::string_view word);

struct ScanVerdict {
  int category = 0;                     // 0: no hit; 1-5: the category of the word found
  int builtInDots = 0, customDots = 0;  // words compared, one progress dot each
  WordHit hit;
};
// Compares the words in their order: categories 1-4 unless switched off (scanOff[1-4]),
// each in table order, then the custom words in file order. The first word found decides.
// scanText is the folded post with its one trailing blank.
ScanVerdict ScanForWords(const FilterList& list, const std::array<bool, 5>& scanOff,
                         std::string_view scanText);

}  // namespace brim
