#pragma once
// A caller link for callers whose terminals speak UTF-8 instead of the PC character set: the
// door's bytes above 127 leave as the characters they show on a PC, and characters the caller
// types come in as their PC bytes; a letter with a diacritic comes in as its plain letter
// (shared/plain_letters.h), since the door takes only plain text from the caller. A character with
// no PC byte is dropped.
//
// Such terminals follow VT100 rather than ANSI.SYS in two places, so those are carried over: a
// clear (ESC [ 2 J) also homes the cursor, as it does on a PC, and a form feed becomes that
// clear. Every other byte below 128 passes through unchanged.
//
// In the asking mode (--utf8=auto) the link first learns what the terminal speaks
// (probe_decoder.h), and then is either that UTF-8 link or a plain PC line. The terminal's
// answer never reaches the door as input.
//
// A plain PC line (the PC mode, or what the asking mode chose) sends the door's bytes as they
// are, but still takes a letter with a diacritic typed in UTF-8 as its plain letter: a BBS may
// convert the door's output for a UTF-8 caller and pass the caller's typing on unconverted.
// Only whole two-byte sequences of such letters are taken (lead bytes 0xC3 to 0xC5, which on a
// PC are box characters, then a byte of 0x80 to 0xBF, accented and box characters: nothing a
// post or a prompt takes); every other byte keeps its meaning. A lead byte waits for the next
// byte to tell which it is.

#include <deque>
#include <memory>

#include "platform/caller_line/forwarding_link.h"
#include "platform/caller_line/probe_decoder.h"

namespace brim {

// The PC byte (128-255) that shows the character, or 0 when there is none.
unsigned char Cp437ByteFor(char32_t ch);

class Utf8CallerLink final : public ForwardingLink {
 public:
  // kAlways: UTF-8 (--utf8); kAsk: the terminal is asked (--utf8=auto); kPc: the PC character
  // set, with typed UTF-8 letters taken as their plain letters.
  enum class Mode { kAlways, kAsk, kPc };
  // Typed-ahead bytes the probe takes in at most while it waits; the rest waits in the line.
  static constexpr size_t kMostTypedAhead = 4096;

  explicit Utf8CallerLink(std::unique_ptr<CallerLink> inner, Mode mode = Mode::kAlways)
      : ForwardingLink(std::move(inner)),
        asking_(mode == Mode::kAsk),
        utf8_(mode == Mode::kAlways) {}

  void Open(const LineParams& params) override;
  void Send(std::string_view bytes) override;
  bool DataWaiting() override;
  uint8_t ReadByte() override;
  void Purge() override;
  std::optional<MonoMs> LearnTerminal(MonoMs now, bool mayAsk) override;
  std::string TerminalNote() const override;

 private:
  bool Asking() const { return asking_ && probe_.Choice() == Charset::kAsking; }
  // The probe's choice is made: what it drew is erased and the line goes on in that form.
  void Settle();
  // Decodes what the inner link holds until one byte is ready or the inner link is empty.
  void Decode();
  void Take(unsigned char byte);
  void TakeUtf8(unsigned char byte);
  void TakePc(unsigned char byte);

  const bool asking_;          // --utf8=auto: the answer is filtered out of the input
  bool utf8_;                  // the caller's text is UTF-8
  ProbeDecoder probe_;         // asking mode only
  bool probeSent_ = false;     // the question went out
  size_t typedAhead_ = 0;      // bytes the probe took in while it waited
  std::string typeSeen_;       // the telnet terminal type the probe was told of
  int clearMatched_ = 0;       // how much of ESC [ 2 J the last bytes sent have matched
  std::deque<uint8_t> ready_;  // decoded bytes ahead of the reader: one character's worth
  char32_t partial_ = 0;       // the character being decoded
  int left_ = 0;               // its continuation bytes still to come
  unsigned char lead_ = 0;     // PC line: a byte that may begin a typed UTF-8 letter, or 0
};

}  // namespace brim
