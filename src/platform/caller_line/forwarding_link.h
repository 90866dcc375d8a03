#pragma once
// A caller link that wraps another: every call goes to the inner link unless the wrapper
// overrides it. Wrappers (the UTF-8 translation, the line a drop file names) derive from it,
// so a call added to CallerLink reaches every transport beneath them.

#include <memory>
#include <utility>

#include "platform/caller_line/caller_link.h"

namespace brim {

class ForwardingLink : public CallerLink {
 public:
  explicit ForwardingLink(std::unique_ptr<CallerLink> inner) : inner_(std::move(inner)) {}

  void Open(const LineParams& params) override { inner_->Open(params); }
  bool IsOpen() const override { return inner_->IsOpen(); }
  std::string OpenError() const override { return inner_->OpenError(); }
  void Send(std::string_view bytes) override { inner_->Send(bytes); }
  void Flush() override { inner_->Flush(); }
  bool DataWaiting() override { return inner_->DataWaiting(); }
  uint8_t ReadByte() override { return inner_->ReadByte(); }
  void Purge() override { inner_->Purge(); }
  bool CarrierPresent() override { return inner_->CarrierPresent(); }
  void Close() override { inner_->Close(); }
  int PollFd() const override { return inner_->PollFd(); }
  bool WantsWrite() const override { return inner_->WantsWrite(); }
  int WriteFd() const override { return inner_->WriteFd(); }
  void Service() override { inner_->Service(); }
  std::optional<MonoMs> LearnTerminal(MonoMs now, bool mayAsk) override {
    return inner_->LearnTerminal(now, mayAsk);
  }
  std::string TerminalNote() const override { return inner_->TerminalNote(); }
  std::string PeerAddress() const override { return inner_->PeerAddress(); }
  void AskTerminalType() override { inner_->AskTerminalType(); }
  std::string TerminalType() const override { return inner_->TerminalType(); }

 protected:
  std::unique_ptr<CallerLink> inner_;
};

}  // namespace brim
