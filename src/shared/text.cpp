#include "shared/text.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "shared/colour_codes.h"

namespace brim {

void CleanText(std::string& text, const CleanOptions& options) {
  if (options.colourCodes) text = WithoutColourCodes(text);
  if (options.plainLetters) text = WithPlainLetters(text, options.charset);
  text = TrimBlanks(text);
  std::erase_if(text, [&options](char ch) {
    auto code = static_cast<unsigned char>(ch);
    return code < 32 || code > options.highest;
  });
  // A byte dropped above can join the pieces around it into a code ("@X1" and "F" around a
  // character of no letter): remove such codes too, so what is left holds none.
  if (options.colourCodes) {
    for (std::string again = WithoutColourCodes(text); again != text;
         again = WithoutColourCodes(text)) {
      text = TrimBlanks(again);
    }
  }
  if (options.limit != std::string::npos) text = TrimBlanks(Left(TrimBlanks(text), options.limit));
}

std::string Cleaned(std::string_view text, const CleanOptions& options) {
  std::string copy(text);
  CleanText(copy, options);
  return copy;
}

// Copies only the characters of a plain decimal number for strtod, which by itself would also take
// hexadecimal, "inf" and "nan".
double ValueOf(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    number += text[i++];
    ++digits;
  }
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      number += text[i++];
      ++digits;
    }
  }
  if (digits == 0) return 0;
  // D counts as an exponent letter like E and is handed on as "e"; without digits after it the
  // letter is left out, so "12days" gives 12.
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    size_t expDigits = 0;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])) && expDigits < 6) {
      exponent += text[j++];
      ++expDigits;
    }
    if (expDigits > 0) number += exponent;
  }
  double value = std::strtod(number.c_str(), nullptr);
  // An exponent too large for a double, as in "1E999", gives infinity, which becomes 0.
  return std::isfinite(value) ? value : 0;
}

int WholeValue(double value) {
  if (std::isnan(value)) return 0;
  // Converting a double outside the range of int is undefined, so the limits are tested before the
  // cast; the cast cuts towards zero, -2.7 to -2.
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

std::string IntegerText(long long value) {
  return std::to_string(value);
}

std::string NumberText(double value) {
  std::string text;
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    text = std::to_string(static_cast<long long>(value));
  } else {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", value);
    text = buffer;
    // The conversion writes fractions below 1 without their leading zero (".5").
    if (text.starts_with("0.")) text.erase(0, 1);
    if (text.starts_with("-0.")) text.erase(1, 1);
  }
  return value < 0 ? text : " " + text;
}

std::string RightAligned(std::string_view text, size_t width) {
  std::string out(text);
  if (out.size() < width) out.insert(0, width - out.size(), ' ');
  return out;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return out;
}

std::string Left(std::string_view text, size_t count) {
  return std::string(text.substr(0, std::min(count, text.size())));
}

std::string Right(std::string_view text, size_t count) {
  return count >= text.size() ? std::string(text) : std::string(text.substr(text.size() - count));
}

std::string TrimBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string TrimLeadingBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string Repeat(char ch, int count) {
  // A negative count would turn into a huge size, so it is raised to 0.
  return std::string(std::max(count, 0), ch);
}

std::string Tokenizer::NextToken(std::string_view text, std::string_view delimiters) {
  if (!text.empty()) {
    text_ = std::string(text);
    pos_ = 0;
  }
  auto isDelimiter = [&](char ch) { return delimiters.find(ch) != std::string_view::npos; };
  size_t i = pos_;
  while (i < text_.size() && isDelimiter(text_[i])) ++i;
  if (i >= text_.size()) return {};
  size_t j = i;
  while (j < text_.size() && !isDelimiter(text_[j])) ++j;
  // The place stays on the delimiter that ended the word, so the next call may use other
  // delimiters; "a, b" with ", " gives "a", "b", then "".
  pos_ = j;
  return text_.substr(i, j - i);
}

}  // namespace brim
