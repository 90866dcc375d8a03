/*
 * Translates between a UTF-8 terminal and PC bytes around an inner link. Send converts each call's
 * bytes into one string and passes it on. Incoming bytes are pulled by DataWaiting and ReadByte
 * through Decode, which feeds Take until a PC byte is ready. Both directions keep state between
 * calls, so a split clear sequence or character is still recognized.
 */
#include "platform/utf8_link.h"

#include <array>

#include "platform/cp437_glyphs.h"

namespace brim {

namespace {

struct GlyphBytes {
  std::array<std::pair<char32_t, unsigned char>, 128> pairs{};
  GlyphBytes() {
    for (int byte = 128; byte < 256; ++byte) {
      pairs[static_cast<size_t>(byte - 128)] = {Cp437Glyph(static_cast<unsigned char>(byte)),
                                                static_cast<unsigned char>(byte)};
    }
  }
};

}  // namespace

unsigned char Cp437ByteFor(char32_t ch) {
  // Built on the first call by inverting Cp437Glyph for 128 to 255.
  static const GlyphBytes table;
  for (const auto& [glyph, byte] : table.pairs) {
    if (glyph == ch) return byte;
  }
  return 0;
}

namespace {

constexpr std::string_view kClear = "\x1b[2J";
constexpr std::string_view kHome = "\x1b[H";

}  // namespace

void Utf8CallerLink::Send(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char byte : bytes) {
    auto code = static_cast<unsigned char>(byte);
    if (code == '\f') {
      out += std::string(kClear) + std::string(kHome);
      clearMatched_ = 0;
      continue;
    }
    out += code < 0x80 ? std::string(1, byte) : Utf8(Cp437Glyph(code));
    // The clear is matched across sends, since the door may send it in pieces.
    if (byte == kClear[static_cast<size_t>(clearMatched_)]) {
      if (++clearMatched_ == static_cast<int>(kClear.size())) {
        out += kHome;
        clearMatched_ = 0;
      }
    } else {
      // The byte that breaks a match may start the next: ESC ESC [ 2 J still counts as a clear.
      clearMatched_ = byte == kClear[0] ? 1 : 0;
    }
  }
  inner_->Send(out);
}

bool Utf8CallerLink::DataWaiting() {
  Decode();
  return !ready_.empty();
}

uint8_t Utf8CallerLink::ReadByte() {
  Decode();
  // A typed NUL also reads as 0, so DataWaiting is what tells the two apart.
  if (ready_.empty()) return 0;
  uint8_t byte = ready_.front();
  ready_.pop_front();
  return byte;
}

void Utf8CallerLink::Purge() {
  inner_->Purge();
  ready_.clear();
  // Drops a half-read character too, so later bytes do not complete it.
  left_ = 0;
}

void Utf8CallerLink::Decode() {
  while (ready_.empty() && inner_->DataWaiting()) Take(inner_->ReadByte());
}

void Utf8CallerLink::Take(unsigned char byte) {
  if (left_ > 0 && (byte & 0xC0) == 0x80) {
    // Each continuation byte adds six bits: C3 A9 starts at 3, then 3 * 64 + 41 = 233, U+00E9.
    partial_ = (partial_ << 6) | (byte & 0x3F);
    if (--left_ == 0) {
      unsigned char pc = Cp437ByteFor(partial_);
      if (pc != 0) ready_.push_back(pc);
    }
    return;
  }
  // A byte that does not continue the character ends it unfinished; it is read afresh.
  left_ = 0;
  if (byte < 0x80) {
    ready_.push_back(byte);
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    partial_ = byte & 0x1F;
    left_ = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    partial_ = byte & 0x0F;
    left_ = 2;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    partial_ = byte & 0x07;
    left_ = 3;
  }
  // Any other byte cannot start a character and is dropped.
}

}  // namespace brim
