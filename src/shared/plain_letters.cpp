#include "shared/plain_letters.h"

#include <iterator>
#include <tuple>
#include <utility>

namespace brim {

namespace {

// One letter per character from U+00C0 and from U+0100; '-' is no letter, '+' one of two.
constexpr std::string_view kLatin1 =
    "AAAAAA+CEEEEIIIIDNOOOOO-OUUUUY++"
    "aaaaaa+ceeeeiiiidnooooo-ouuuuy+y";
constexpr std::string_view kExtendedA =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIiIi++JjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOo++RrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
constexpr std::pair<char32_t, std::string_view> kTwoLetters[] = {
    {U'\u00C6', "AE"}, {U'\u00DE', "TH"}, {U'\u00DF', "ss"}, {U'\u00E6', "ae"}, {U'\u00FE', "th"},
    {U'\u0132', "IJ"}, {U'\u0133', "ij"}, {U'\u0152', "OE"}, {U'\u0153', "oe"},
};

static_assert(kLatin1.size() == 0x40 && kExtendedA.size() == 0x80);

// The characters of the PC's letters with diacritics, bytes 0x80 to 0xA5; 0 for the others.
constexpr char32_t kCp437Letters[] = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE,
    0xEC, 0xC4, 0xC5, 0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6,
    0xDC, 0,    0,    0,    0,    0,    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1,
};
constexpr unsigned char kCp437SharpS = 0xE1;

static_assert(std::size(kCp437Letters) == 0xA6 - 0x80);

// The character a byte above 127 stands for in a one-byte set, or 0 when it is no letter.
char32_t OneByteLetter(unsigned char byte, CharacterSet charset) {
  if (charset == CharacterSet::kLatin1) return byte;
  if (charset != CharacterSet::kCp437) return 0;
  if (byte == kCp437SharpS) return 0xDF;
  return byte < 0xA6 ? kCp437Letters[byte - 0x80] : 0;
}

// The length of the UTF-8 character at text[at] and the character, when it is a whole one of
// two bytes; the letters with diacritics are all of two.
std::pair<size_t, char32_t> TwoByteCharacter(std::string_view text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0xC2 || lead > 0xDF || at + 1 >= text.size()) return {1, 0};
  const auto next = static_cast<unsigned char>(text[at + 1]);
  if ((next & 0xC0) != 0x80) return {1, 0};
  return {2, static_cast<char32_t>(((lead & 0x1F) << 6) | (next & 0x3F))};
}

}  // namespace

std::string_view PlainLetters(char32_t ch) {
  std::string_view row;
  size_t at = 0;
  if (ch >= 0xC0 && ch < 0x100) {
    row = kLatin1;
    at = ch - 0xC0;
  } else if (ch >= 0x100 && ch < 0x180) {
    row = kExtendedA;
    at = ch - 0x100;
  } else {
    return {};
  }
  if (row[at] == '-') return {};
  if (row[at] != '+') return row.substr(at, 1);
  for (const auto& [letter, plain] : kTwoLetters) {
    if (letter == ch) return plain;
  }
  return {};
}

std::string WithPlainLetters(std::string_view text, CharacterSet charset) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      out += text[i++];
      continue;
    }
    size_t length = 1;
    char32_t ch = 0;
    if (charset == CharacterSet::kUtf8) {
      std::tie(length, ch) = TwoByteCharacter(text, i);
    } else {
      ch = OneByteLetter(byte, charset);
    }
    const std::string_view plain = ch == 0 ? std::string_view() : PlainLetters(ch);
    if (plain.empty()) {
      out.append(text.substr(i, length));
    } else {
      out += plain;
    }
    i += length;
  }
  return out;
}

}  // namespace brim
