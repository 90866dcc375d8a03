#pragma once
// The Unicode character that shows each code page 437 byte as the PC draws it, 0-31 and 127
// included (they are glyphs on the PC screen, never terminal controls). One table for the
// console's view and the caller's UTF-8 link, so both rooms show a byte alike.

#include <string>
#include <string_view>

namespace brim {

char32_t Cp437Glyph(unsigned char byte);

// One character in UTF-8.
std::string Utf8(char32_t ch);
// A CP437 byte string in UTF-8, every byte as its glyph.
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace brim
