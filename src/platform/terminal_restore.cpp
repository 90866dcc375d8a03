#include "platform/terminal_restore.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace brim {

namespace {

struct Remembered {
  int modeFd = -1, outFd = -1;
  termios saved{};
  char leave[256] = {};
  size_t leaveLength = 0;
};

Remembered remembered;
volatile sig_atomic_t armed = 0;

}  // namespace

void RememberTerminal(int modeFd, const termios& saved, int outFd, std::string_view leaveBytes) {
  armed = 0;
  remembered.modeFd = modeFd;
  remembered.outFd = outFd;
  remembered.saved = saved;
  remembered.leaveLength = std::min(leaveBytes.size(), sizeof remembered.leave);
  std::memcpy(remembered.leave, leaveBytes.data(), remembered.leaveLength);
  armed = 1;
}

void ForgetTerminal() {
  armed = 0;
}

void RestoreTerminalNow() {
  if (!armed) return;
  armed = 0;
  if (remembered.leaveLength > 0) {
    ssize_t ignored = write(remembered.outFd, remembered.leave, remembered.leaveLength);
    (void)ignored;
  }
  tcsetattr(remembered.modeFd, TCSANOW, &remembered.saved);
}

}  // namespace brim
