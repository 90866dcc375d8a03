/*
 * Looks a character up by its offset in one of two rows of plain letters; a '+' there sends the
 * search on to the table of pairs. U+00E9 is offset 0x29 in the Latin-1 row, an 'e'; U+0153 finds
 * '+' and gives "oe".
 */
#include "platform/caller_line/plain_letters.h"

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

// Keeps the lookup in bounds: each row has one entry for every offset its range in PlainLetters
// can give.
static_assert(kLatin1.size() == 0x40 && kExtendedA.size() == 0x80);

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

}  // namespace brim
