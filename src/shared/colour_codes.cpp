#include "shared/colour_codes.h"

namespace brim {

namespace {

constexpr char kEscape = '\x1b';
constexpr char kCtrlA = '\x01';
constexpr char kHeart = '\x03';

bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

bool IsHexDigit(char ch) {
  return IsDigit(ch) || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
}

bool InRange(char ch, int low, int high) {
  const auto code = static_cast<unsigned char>(ch);
  return code >= low && code <= high;
}

// The length of the escape sequence at text[at] (an ESC): a CSI runs through its parameter and
// intermediate bytes to its final byte; any other ESC code through its intermediates to one
// final byte. One cut off by the text's end or by a byte no sequence holds ends there.
size_t EscapeLength(std::string_view text, size_t at) {
  size_t i = at + 1;
  if (i < text.size() && text[i] == '[') {
    ++i;
    while (i < text.size() && InRange(text[i], 0x30, 0x3F)) ++i;
    while (i < text.size() && InRange(text[i], 0x20, 0x2F)) ++i;
    if (i < text.size() && InRange(text[i], 0x40, 0x7E)) ++i;
    return i - at;
  }
  while (i < text.size() && InRange(text[i], 0x20, 0x2F)) ++i;
  if (i < text.size() && InRange(text[i], 0x30, 0x7E)) ++i;
  return i - at;
}

// The length of the code the text ends in, or 0: the codes other than ANSI's are short and
// end where a character was just added, which also finds one that removing another completed.
size_t CodeAtEnd(std::string_view out) {
  const size_t n = out.size();
  if (n >= 2 && out[n - 2] == kCtrlA) return 2;
  if (n >= 2 && out[n - 2] == kHeart && IsDigit(out[n - 1])) return 2;
  if (n >= 3 && out[n - 3] == '|') {
    const char a = out[n - 2], b = out[n - 1];
    const bool colour = IsDigit(a) && IsDigit(b) && (a - '0') * 10 + (b - '0') <= 23;
    const bool clear = (a == 'X' || a == 'x') && (b == 'X' || b == 'x');
    if (colour || clear) return 3;
  }
  if (n >= 4 && out[n - 4] == '@' && out[n - 3] == 'X' && IsHexDigit(out[n - 2]) &&
      IsHexDigit(out[n - 1])) {
    return 4;
  }
  return 0;
}

}  // namespace

std::string WithoutColourCodes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == kEscape) {
      i += EscapeLength(text, i);
      continue;
    }
    out += text[i++];
    out.resize(out.size() - CodeAtEnd(out));
  }
  return out;
}

}  // namespace brim
