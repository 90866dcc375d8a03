#include "platform/caller_line/drop_file_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/caller_line/device_link.h"
#include "platform/caller_line/forwarding_link.h"
#include "platform/caller_line/socket_link.h"
#include "platform/diagnostics.h"

namespace brim {

namespace {

// Until it opens, the line is none; Open puts the transport the drop file names beneath.
class DropFileLink final : public ForwardingLink {
 public:
  explicit DropFileLink(TelnetRole telnet)
      : ForwardingLink(std::make_unique<NoLink>()), telnet_(telnet) {}

  void Open(const LineParams& params) override {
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
  std::string OpenError() const override { return error_.empty() ? inner_->OpenError() : error_; }

 private:
  TelnetRole telnet_;
  std::string error_;
};

}  // namespace

std::unique_ptr<CallerLink> MakeDropFileLink(TelnetRole telnet) {
  return std::make_unique<DropFileLink>(telnet);
}

bool SameOpenFile(int a, int b) {
  struct stat first {
  }, second{};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace brim
