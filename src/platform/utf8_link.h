#pragma once
// A caller link for callers whose terminals speak UTF-8 instead of the PC character set: the
// door's bytes above 127 leave as the characters they show on a PC, and characters the caller
// types come in as their PC bytes. ASCII, and with it every control and escape sequence, passes
// through unchanged. A character with no PC byte is dropped.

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
  std::deque<uint8_t> ready_;  // at most one decoded byte is held ahead of the reader
  char32_t partial_ = 0;       // the character being decoded
  int left_ = 0;               // its continuation bytes still to come
};

}  // namespace brim
