/*
 * Sits between the door and an inner link and translates both ways once the terminal's character
 * set is settled. In the asking mode the caller repeats LearnTerminal, which sends the probe and
 * feeds it what arrives, until Settle copies the choice into utf8_; a Send before that ends the
 * question early. From then on utf8_ picks the form for both directions: Send turns the door's
 * bytes into UTF-8 or passes them on, while DataWaiting and ReadByte pull input through Decode and
 * Take into ready_. Half-received characters stay in members, so one may span several calls.
 */
#include "platform/caller_line/utf8_link.h"

#include <array>
#include <utility>

#include "shared/cp437_glyphs.h"
#include "shared/plain_letters.h"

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

// Searches a table built on the first call. It holds only bytes from 128 up, so 0 is free to mean
// no match, and TakeUtf8 must handle ASCII before it comes here.
unsigned char Cp437ByteFor(char32_t ch) {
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

void Utf8CallerLink::Open(const LineParams& params) {
  inner_->Open(params);
  if (asking_) inner_->AskTerminalType();
}

void Utf8CallerLink::Send(std::string_view bytes) {
  // The door speaks before the question went out: the line stays as it always was.
  if (Asking() && inner_->IsOpen() && !bytes.empty()) {
    // This has to come before utf8_ is tested below, because Settle is what sets it for these very
    // bytes.
    probe_.GiveUp(probeSent_ ? "the door did not wait for the answer" : "not asked");
    Settle();
  }
  if (!utf8_) {
    inner_->Send(bytes);
    return;
  }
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
      // ESC occurs only at the start of the clear, so a mismatch restarts at 1 or 0: in ESC [ ESC
      // [ 2 J the second ESC counts as a first match and the clear is still found.
      clearMatched_ = byte == kClear[0] ? 1 : 0;
    }
  }
  inner_->Send(out);
}

// Returns the probe's deadline while the answer is open, and nothing once the form is settled or
// was never in question.
std::optional<MonoMs> Utf8CallerLink::LearnTerminal(MonoMs now, bool mayAsk) {
  if (!Asking()) return std::nullopt;
  if (!probeSent_) {
    if (!mayAsk || !inner_->IsOpen()) {
      probe_.GiveUp(mayAsk ? "the line is not open" : "not asked: no ANSI");
      Settle();
      return std::nullopt;
    }
    inner_->Send(ProbeDecoder::ProbeBytes());
    probe_.Start(now);
    probeSent_ = true;
    return probe_.Deadline();
  }
  while (typedAhead_ < kMostTypedAhead && inner_->DataWaiting()) {
    const char byte = static_cast<char>(inner_->ReadByte());
    probe_.Feed(std::string_view(&byte, 1));
    ++typedAhead_;
  }
  const std::string type = inner_->TerminalType();
  if (type != typeSeen_) {
    typeSeen_ = type;
    probe_.TerminalType(type, now);
  }
  if (!inner_->CarrierPresent()) probe_.GiveUp("the line is gone");
  probe_.Tick(now);
  if (probe_.Choice() == Charset::kAsking) return probe_.Deadline();
  Settle();
  return std::nullopt;
}

std::string Utf8CallerLink::TerminalNote() const {
  if (!asking_ || probe_.Choice() == Charset::kAsking) return {};
  return std::string(probe_.Choice() == Charset::kUtf8 ? "UTF-8" : "CP437") + " (" +
         probe_.Reason() + ")";
}

void Utf8CallerLink::Settle() {
  utf8_ = probe_.Choice() == Charset::kUtf8;
  if (probeSent_) inner_->Send(ProbeDecoder::EraseBytes());
}

bool Utf8CallerLink::DataWaiting() {
  // While the probe waits, what arrived is its to read; a terminal type named counts too.
  if (Asking()) {
    // The same cap as in LearnTerminal: bytes it will no longer read must not be reported as
    // waiting.
    return (typedAhead_ < kMostTypedAhead && inner_->DataWaiting()) ||
           inner_->TerminalType() != typeSeen_;
  }
  Decode();
  return !ready_.empty();
}

uint8_t Utf8CallerLink::ReadByte() {
  if (Asking()) return 0;
  Decode();
  if (ready_.empty()) return 0;
  uint8_t byte = ready_.front();
  ready_.pop_front();
  return byte;
}

// The half-read character goes too, or the next byte typed could complete one whose start was
// purged.
void Utf8CallerLink::Purge() {
  inner_->Purge();
  if (asking_) probe_.Purge();
  ready_.clear();
  left_ = 0;
  lead_ = 0;
}

void Utf8CallerLink::Decode() {
  if (!asking_) {
    while (ready_.empty() && inner_->DataWaiting()) Take(inner_->ReadByte());
    return;
  }
  // Every byte passes the probe's decoder first, which keeps a late answer out of the input.
  while (ready_.empty()) {
    std::string input = probe_.TakeInput();
    if (input.empty() && inner_->DataWaiting()) {
      const char byte = static_cast<char>(inner_->ReadByte());
      probe_.Feed(std::string_view(&byte, 1));
      continue;
    }
    if (input.empty()) {
      // The line is empty, so the probe is told before it is asked a last time for input it may
      // still hold.
      probe_.EndOfInput();
      input = probe_.TakeInput();
      if (input.empty()) return;
    }
    for (char byte : input) Take(static_cast<unsigned char>(byte));
  }
}

void Utf8CallerLink::Take(unsigned char byte) {
  if (utf8_) {
    TakeUtf8(byte);
  } else {
    TakePc(byte);
  }
}

namespace {

// The lead bytes of U+00C0 to U+017F, where the plain letters are.
bool MayLeadALetter(unsigned char byte) {
  return byte >= 0xC3 && byte <= 0xC5;
}

}  // namespace

// For example, 0xC3 is held in lead_; 0xA9 then gives (3 << 6) | 0x29 = 0xE9, an e with an acute
// accent, which is looked up as a plain letter.
void Utf8CallerLink::TakePc(unsigned char byte) {
  if (lead_ != 0) {
    const unsigned char lead = std::exchange(lead_, 0);
    if ((byte & 0xC0) == 0x80) {
      const std::string_view plain =
          PlainLetters(static_cast<char32_t>(((lead & 0x1F) << 6) | (byte & 0x3F)));
      if (!plain.empty()) {
        ready_.insert(ready_.end(), plain.begin(), plain.end());
      } else {
        ready_.insert(ready_.end(), {lead, byte});
      }
      return;
    }
    ready_.push_back(lead);  // no letter after all; the byte is read afresh
  }
  if (MayLeadALetter(byte)) {
    lead_ = byte;
  } else {
    ready_.push_back(byte);
  }
}

void Utf8CallerLink::TakeUtf8(unsigned char byte) {
  if (left_ > 0 && (byte & 0xC0) == 0x80) {
    partial_ = (partial_ << 6) | (byte & 0x3F);
    if (--left_ == 0) {
      const std::string_view plain = PlainLetters(partial_);
      // Letters are tried first, since some accented ones also have a PC byte and would otherwise
      // come in as that.
      if (!plain.empty()) {
        ready_.insert(ready_.end(), plain.begin(), plain.end());
      } else if (unsigned char pc = Cp437ByteFor(partial_); pc != 0) {
        ready_.push_back(pc);
      }
    }
    return;
  }
  // A byte that does not continue the character ends it unfinished; it is read afresh.
  left_ = 0;
  // The lead byte sets how many continuation bytes follow: 0xE2 0x94 0x80 starts with 2 and two to
  // come, then grows to 0x94 and 0x2500.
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
