#pragma once
// Text helpers shared by both programs. Texts are byte strings in code page 437.

#include <string>
#include <string_view>

namespace brim {

// Removes leading and trailing blanks, then every character outside codes 32 to 126.
void CleanText(std::string& text);
std::string Cleaned(std::string_view text);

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
