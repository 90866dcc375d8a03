#pragma once
// Text helpers shared by both programs. Texts are byte strings in code page 437.

#include <cstddef>
#include <string>
#include <string_view>

#include "shared/plain_letters.h"

namespace brim {

// How a text is cleaned. Every text loses its leading and trailing blanks, then every character
// outside codes 32 to highest; what one source writes needs a little more, named here.
struct CleanOptions {
  unsigned char highest = 126;
  bool colourCodes = false;   // every dialect's colour and cursor codes removed whole, first
  bool plainLetters = false;  // letters with diacritics, written in charset, made plain
  CharacterSet charset = CharacterSet::kCp437;
  // Cut to this many characters, with the blanks trimmed again before and after the cut.
  size_t limit = std::string::npos;
};

// A caller's post and the lines of the door's files: the editor takes codes 32 to 125 alone.
inline constexpr CleanOptions kCallerText{};
// A record the sysop enters in the utilities: no "~", which would split it.
inline constexpr CleanOptions kSysopText{.highest = 125};
// A field of a message from another board, as its system wrote it: no "~", no colour codes,
// letters made plain, cut to limit.
constexpr CleanOptions NetworkText(CharacterSet charset, size_t limit) {
  return CleanOptions{.highest = 125,
                      .colourCodes = true,
                      .plainLetters = true,
                      .charset = charset,
                      .limit = limit};
}

void CleanText(std::string& text, const CleanOptions& options = kCallerText);
std::string Cleaned(std::string_view text, const CleanOptions& options = kCallerText);

// The number a text begins with (after leading blanks): an optional sign, digits, an optional
// decimal part and an optional exponent. A text that does not begin with a number is 0.
double ValueOf(std::string_view text);
// A value as a whole number, saturated to the range of int.
int WholeValue(double value);

// A number as the system's number-to-text conversion writes it: a leading blank when it is not
// negative (" 5", "-5", " 7.5").
std::string NumberText(double value);
// A whole number without a leading blank ("100").
std::string IntegerText(long long value);
// Right-aligned in width characters (never cut).
std::string RightAligned(std::string_view text, size_t width);

std::string Upper(std::string_view text);
std::string Left(std::string_view text, size_t count);
std::string Right(std::string_view text, size_t count);
std::string TrimBlanks(std::string_view text);
std::string TrimLeadingBlanks(std::string_view text);
std::string Repeat(char ch, int count);

// Splits a text into words at any run of delimiter characters, remembering its place between
// calls: a non-empty text starts a new walk, an empty one goes on; the end gives "".
class Tokenizer {
 public:
  std::string NextToken(std::string_view text, std::string_view delimiters);

 private:
  std::string text_;
  size_t pos_ = 0;
};

}  // namespace brim
