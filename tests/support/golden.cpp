/*
 * Turns raw output bytes and rows of a local screen into plain UTF-8 text that can be compared and
 * read in a diff. Both readers share one rule for a single cell; the byte stream adds escapes for
 * backslash, ESC, CR and LF before it falls back on that rule.
 */
#include "support/golden.h"

#include <cstdio>

namespace brim::test {

namespace {

// The code page 437 drawing characters the programs write, with their Unicode code points.
struct Glyph {
  unsigned char byte;
  char32_t unicode;
};
constexpr Glyph kGlyphs[] = {
    {0x04, 0x2666}, {0xB3, 0x2502}, {0xBA, 0x2551}, {0xBB, 0x2557}, {0xBC, 0x255D},
    {0xBF, 0x2510}, {0xC0, 0x2514}, {0xC1, 0x2534}, {0xC2, 0x252C}, {0xC4, 0x2500},
    {0xC5, 0x253C}, {0xC8, 0x255A}, {0xC9, 0x2554}, {0xCD, 0x2550}, {0xD9, 0x2518},
    {0xDA, 0x250C}, {0xDB, 0x2588}, {0xDC, 0x2584}, {0xDF, 0x2580}, {0xFE, 0x25A0},
};

// Encodes in two or three bytes, so it holds for code points 0x80 to 0xFFFF, which covers kGlyphs.
// 0x2500 gives E2 94 80: the top 4 bits, the middle 6, then the low 6.
std::string Utf8(char32_t code) {
  std::string out;
  if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (code & 0x3F));
  return out;
}

std::string Hex(unsigned char byte) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02X", byte);
  return hex;
}

// A cell of the screen: a drawing character, printable ASCII, or its code.
std::string ReadableCell(unsigned char byte) {
  for (const Glyph& glyph : kGlyphs) {
    if (glyph.byte == byte) return Utf8(glyph.unicode);
  }
  // 127 (DEL) is a control code, so it goes to Hex and reads \x7F.
  if (byte >= 32 && byte < 127) return std::string(1, static_cast<char>(byte));
  return Hex(byte);
}

// A byte sent to the caller: as a cell, with the escapes of a stream.
std::string ReadableByte(unsigned char byte) {
  switch (byte) {
    case '\\':
      return "\\\\";
    case 27:
      return "\\e";
    case '\r':
      return "\\r";
    case '\n':
      // The visible \n is followed by a real line break, so the golden text breaks where the
      // output does.
      return "\\n\n";
    default:
      return ReadableCell(byte);
  }
}

}  // namespace

std::string ReadableBytes(std::string_view bytes) {
  std::string out;
  for (char ch : bytes) out += ReadableByte(static_cast<unsigned char>(ch));
  // Non-empty text ends in one line break; empty input stays empty.
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out;
}

std::string ReadableScreen(const LocalScreen& screen, int firstRow, int lastRow) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuv";
  std::string out;
  for (int row = firstRow; row <= lastRow; ++row) {
    // Columns count from 1, so last ends at 0 for a blank row, which still gets its label and two
    // lines.
    int last = LocalScreen::kCols;
    while (last > 0 && screen.At(row, last).ch == ' ') --last;
    std::string cells, colors;
    for (int col = 1; col <= last; ++col) {
      const Cell& cell = screen.At(row, col);
      cells += ReadableCell(static_cast<unsigned char>(cell.ch));
      // The mask keeps the index within the 32 digits: foreground 10 shows as a, 31 as v.
      colors += cell.ch == ' ' ? '.' : kDigits[cell.fg & 31];
    }
    char label[8];
    std::snprintf(label, sizeof label, "%02d ", row);
    // Three spaces match the width of a two-digit label such as "05 ", so a color stands right
    // under its cell.
    out += label + cells + "\n   " + colors + "\n";
  }
  return out;
}

}  // namespace brim::test
