/*
 * Holds what gives each terminal back in static slots, so a signal handler can use it without
 * allocating. RememberTerminal fills a slot and RestoreTerminalNow uses it up: leave bytes first,
 * then modes and file flags.
 */
#include "platform/terminal_restore.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace brim {

namespace {

struct Remembered {
  int modeFd = -1, outFd = -1, fileFlags = -1;
  termios saved{};
  char leave[256] = {};
  size_t leaveLength = 0;
  volatile sig_atomic_t armed = 0;
};

Remembered remembered[2];

Remembered& In(TerminalSlot slot) {
  return remembered[slot == TerminalSlot::kConsole ? 0 : 1];
}

}  // namespace

void RememberTerminal(TerminalSlot slot, int modeFd, const termios& saved, int outFd,
                      std::string_view leaveBytes, int fileFlags) {
  Remembered& r = In(slot);
  // Disarmed while the fields change, so a signal arriving midway skips a half-filled slot.
  r.armed = 0;
  r.modeFd = modeFd;
  r.fileFlags = fileFlags;
  r.outFd = outFd;
  r.saved = saved;
  r.leaveLength = std::min(leaveBytes.size(), sizeof r.leave);
  std::memcpy(r.leave, leaveBytes.data(), r.leaveLength);
  r.armed = 1;
}

void ForgetTerminal(TerminalSlot slot) {
  In(slot).armed = 0;
}

void RestoreTerminalNow() {
  for (Remembered& r : remembered) {
    if (!r.armed) continue;
    // Cleared before the work, so a later call, such as the one at exit, does not repeat it.
    r.armed = 0;
    if (r.leaveLength > 0) {
      ssize_t ignored = write(r.outFd, r.leave, r.leaveLength);
      (void)ignored;
    }
    tcsetattr(r.modeFd, TCSANOW, &r.saved);
    if (r.fileFlags >= 0) fcntl(r.modeFd, F_SETFL, r.fileFlags);
  }
}

}  // namespace brim
