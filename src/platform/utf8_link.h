#pragma once
// A caller link for callers whose terminals speak UTF-8 instead of the PC character set: the
// door's bytes above 127 leave as the characters they show on a PC, and characters the caller
// types come in as their PC bytes. A character with no PC byte is dropped.
//
// Such terminals follow VT100 rather than ANSI.SYS in two places, so those are carried over: a
// clear (ESC [ 2 J) also homes the cursor, as it does on a PC, and a form feed becomes that
// clear. Every other byte below 128 passes through unchanged.

#include <deque>
#include <memory>

#include "platform/caller_link.h"

namespace brim {

// The PC byte (128-255) that shows the character, or 0 when there is none.
unsigned char Cp437ByteFor(char32_t ch);

class Utf8CallerLink final : public CallerLink {
 public:
  explicit Utf8CallerLink(std::unique_ptr<CallerLink> inner) : inner_(std::move(inner)) {}

  void Open(const LineParams& params) override { inner_->Open(params); }
  bool IsOpen() const override { return inner_->IsOpen(); }
  void Send(std::string_view bytes) override;
  void Flush() override { inner_->Flush(); }
  bool DataWaiting() override;
  uint8_t ReadByte() override;
  void Purge() override;
  bool CarrierPresent() override { return inner_->CarrierPresent(); }
  void Close() override { inner_->Close(); }
  int PollFd() const override { return inner_->PollFd(); }
  bool WantsWrite() const override { return inner_->WantsWrite(); }
  int WriteFd() const override { return inner_->WriteFd(); }
  void Service() override { inner_->Service(); }

 private:
  // Decodes what the inner link holds until one byte is ready or the inner link is empty.
  void Decode();
  void Take(unsigned char byte);

  std::unique_ptr<CallerLink> inner_;
  int clearMatched_ = 0;       // how much of ESC [ 2 J the last bytes sent have matched
  std::deque<uint8_t> ready_;  // at most one decoded byte is held ahead of the reader
  char32_t partial_ = 0;       // the character being decoded
  int left_ = 0;               // its continuation bytes still to come
};

}  // namespace brim
