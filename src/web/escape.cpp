/*
 * Turns CP437 bytes into UTF-8 text escaped for markup or for JSON. Both public functions make one
 * pass through Converted and differ only in the lambda that names the characters needing an
 * escape; control bytes and those above 127 are dealt with before it is asked.
 */
#include "web/escape.h"

#include "shared/cp437_glyphs.h"

namespace brim::web {

namespace {

bool IsControl(unsigned char byte) {
  return byte < 32 || byte == 127;
}

// Each byte that is kept, as UTF-8, through replace for the characters that need a form of
// their own (replace returns nullptr for the others).
template <typename Replace>
std::string Converted(std::string_view cp437, Replace replace) {
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 4);
  for (char ch : cp437) {
    // Where char is signed, 0xC4 is -60 and the test for bytes above 127 would miss it.
    const auto byte = static_cast<unsigned char>(ch);
    if (IsControl(byte)) continue;
    if (byte > 127) {
      out += Utf8(Cp437Glyph(byte));
    } else if (const char* form = replace(ch)) {
      out += form;
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace

std::string MarkupText(std::string_view cp437) {
  return Converted(cp437, [](char ch) -> const char* {
    switch (ch) {
      case '&':
        return "&amp;";
      case '<':
        return "&lt;";
      case '>':
        return "&gt;";
      case '"':
        return "&quot;";
      case '\'':
        return "&#39;";
      default:
        return nullptr;
    }
  });
}

std::string JsonString(std::string_view cp437) {
  return "\"" +
         Converted(cp437,
                   [](char ch) -> const char* {
                     switch (ch) {
                       case '"':
                         return "\\\"";
                       case '\\':
                         return "\\\\";
                       case '<':
                         return "\\u003c";
                       case '>':
                         return "\\u003e";
                       case '&':
                         return "\\u0026";
                       default:
                         return nullptr;
                     }
                   }) +
         "\"";
}

}  // namespace brim::web
