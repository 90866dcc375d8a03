#include "platform/caller_line/terminal_drain.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system_clock.h"

namespace brim {

namespace {

// Linux numbers the slaves of /dev/ptmx with these majors (UNIX98 ptys).
constexpr unsigned kFirstPtySlaveMajor = 136, kPtySlaveMajors = 8;
constexpr int kQueuePollMs = 20;

void WaitForEmptyQueue(int fd) {
  for (const long long until = MonotonicMs() + kMostDrainMs; MonotonicMs() < until;) {
    int pending = 0;
    if (ioctl(fd, TIOCOUTQ, &pending) != 0 || pending == 0) return;
    poll(nullptr, 0, kQueuePollMs);
  }
}

// Sleeps until the moment, or until the other side of the pty is closed (POLLHUP).
void LingerOnPty(int fd, long long untilMs) {
  for (long long left; (left = untilMs - MonotonicMs()) > 0;) {
    // Only a hang-up ends the sleep: no input is asked for, so typed keys do not wake it.
    pollfd hangUp{fd, 0, 0};
    const int ready = poll(&hangUp, 1, static_cast<int>(left));
    if (ready > 0 || (ready < 0 && errno != EINTR)) return;
  }
}

}  // namespace

bool IsPtySlave(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) return false;
  const unsigned kind = major(info.st_rdev);
  return kind >= kFirstPtySlaveMajor && kind < kFirstPtySlaveMajor + kPtySlaveMajors;
}

void DrainTerminal(int fd, long long lastWriteMs) {
  if (!isatty(fd)) return;
  WaitForEmptyQueue(fd);
  if (IsPtySlave(fd)) LingerOnPty(fd, lastWriteMs + kPtyLingerMs);
}

}  // namespace brim
