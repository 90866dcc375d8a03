#include "platform/caller_line/stdio_link.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/caller_line/line_protocol.h"
#include "platform/caller_line/stream_link.h"
#include "platform/caller_line/terminal_drain.h"
#include "platform/terminal_restore.h"

namespace brim {

namespace {

class StdioLink final : public StreamLink {
 public:
  StdioLink() : StreamLink(STDIN_FILENO, STDOUT_FILENO, std::make_unique<RawProtocol>()) {}
  ~StdioLink() override { Close(); }

 private:
  bool OpenLine(const LineParams&) override {
    if (!isatty(InFd()) || tcgetattr(InFd(), &saved_) != 0) return true;
    termios raw = saved_;
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Read before the line is made non-blocking, so a forced end can give the BBS's terminal
    // back blocking as it was.
    const int flags = fcntl(InFd(), F_GETFL);
    if (tcsetattr(InFd(), TCSANOW, &raw) != 0) return true;
    RememberTerminal(TerminalSlot::kCaller, InFd(), saved_, OutFd(), "", flags);
    restore_ = true;
    return true;
  }

  void CloseLine() override {
    // A BBS that stops reading the pty once the door has exited would lose the last bytes.
    if (!Gone()) DrainTerminal(OutFd(), LastWriteMs());
    if (!restore_) return;
    tcsetattr(InFd(), TCSADRAIN, &saved_);
    ForgetTerminal(TerminalSlot::kCaller);
    restore_ = false;
  }

  termios saved_{};
  bool restore_ = false;
};

// True when fd is the controlling terminal of this process's session. (Comparing the device
// with /dev/tty's would not do: /dev/tty is a device of its own.)
bool ControllingTerminal(int fd) {
  return isatty(fd) && tcgetsid(fd) == getsid(0);
}

}  // namespace

std::unique_ptr<CallerLink> MakeStdioLink() {
  return std::make_unique<StdioLink>();
}

std::string StdioConsole() {
  int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return "none";
  close(tty);
  const bool theirs = ControllingTerminal(STDIN_FILENO) || ControllingTerminal(STDOUT_FILENO);
  return theirs ? "none" : "/dev/tty";
}

}  // namespace brim
