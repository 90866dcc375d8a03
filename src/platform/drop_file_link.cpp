/*
 * Wraps the caller's line so that the choice between a socket and a device waits until Open, when
 * the parameters are known. Until then a NoLink stands in, so the forwarding calls have an object
 * to reach. Open checks a socket handle before it replaces that object, then opens the new one
 * with the same parameters. A refused handle leaves the old object in place and its reason in
 * error_.
 */
#include "platform/drop_file_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/device_link.h"
#include "platform/diagnostics.h"
#include "platform/socket_link.h"

namespace brim {

namespace {

class DropFileLink final : public CallerLink {
 public:
  explicit DropFileLink(bool telnet) : telnet_(telnet) {}

  void Open(const LineParams& params) override {
    // A line already open is kept; replacing inner_ would destroy the link in use.
    if (inner_->IsOpen()) return;
    error_.clear();
    if (params.socketHandle >= 0) {
      if (auto why = CheckCallerSocket(params.socketHandle)) {
        error_ = "the DOOR32.SYS socket handle " + std::to_string(params.socketHandle) +
                 " is no caller's line: " + *why;
        return;
      }
      // A door spawned with its standard error on the caller's socket must not write there.
      if (SameOpenFile(STDERR_FILENO, params.socketHandle)) SetStandardErrorIsCaller(true);
      inner_ = MakeSocketLink(params.socketHandle, telnet_, false);
    } else {
      inner_ = MakeDeviceLink("");
    }
    inner_->Open(params);
  }
  bool IsOpen() const override { return inner_->IsOpen(); }
  // A refusal made here comes first, since inner_ was never opened for that handle.
  std::string OpenError() const override { return error_.empty() ? inner_->OpenError() : error_; }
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
  void AskTerminalType() override { inner_->AskTerminalType(); }
  std::string TerminalType() const override { return inner_->TerminalType(); }

 private:
  bool telnet_;
  std::unique_ptr<CallerLink> inner_ = std::make_unique<NoLink>();
  std::string error_;
};

}  // namespace

std::unique_ptr<CallerLink> MakeDropFileLink(bool telnet) {
  return std::make_unique<DropFileLink>(telnet);
}

// Device and inode together name the open object, so two descriptors made by dup match though
// their numbers differ. A closed descriptor, such as a missing standard error, fails fstat and
// gives false.
bool SameOpenFile(int a, int b) {
  struct stat first {
  }, second{};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace brim
