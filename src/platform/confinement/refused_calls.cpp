// The handler runs inside a signal, on whatever the door was doing: it touches only what was
// prepared before the filter went on (a connected datagram socket, the line's fixed start)
// and makes only calls the filter allows (send, connect, write), so it never traps itself.

#include "platform/confinement/refused_calls.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace brim {

namespace {

// Numbers beyond this share the last mark: they are named once together.
constexpr unsigned kMarkedNumbers = 1024;
// 32-bit words, lock-free on every machine the door is built for (ARMv6 has no 64-bit atomics
// without a library, and a handler may take no lock).
std::atomic<uint32_t> named[kMarkedNumbers / 32];
static_assert(std::atomic<uint32_t>::is_always_lock_free);

struct Prepared {
  int syslogFd = -1;
  sockaddr_un syslog{};
  bool toStandardError = false;
  char start[96] = "";  // "<12>brimquil[1234]: " for syslog, "brimquil: " for standard error
  size_t startLength = 0;
  char archName[16] = "";
};
Prepared prepared;

// True the first time for this number.
bool FirstTime(unsigned number) {
  const unsigned mark = number < kMarkedNumbers ? number : kMarkedNumbers - 1;
  const uint32_t bit = uint32_t{1} << (mark % 32);
  return (named[mark / 32].fetch_or(bit) & bit) == 0;
}

size_t Append(char* line, size_t at, size_t size, const char* text) {
  while (*text != '\0' && at + 1 < size) line[at++] = *text++;
  return at;
}

size_t AppendNumber(char* line, size_t at, size_t size, unsigned number) {
  char digits[12];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (count > 0 && at + 1 < size) line[at++] = digits[--count];
  return at;
}

void SendLine(const char* line, size_t length) {
  if (prepared.toStandardError) {
    if (write(STDERR_FILENO, line, length) < 0) return;  // nowhere else to say it
    return;
  }
  if (send(prepared.syslogFd, line, length, MSG_NOSIGNAL | MSG_DONTWAIT) >= 0) return;
  // Syslog restarted since: its socket is bound anew, and one more try finds it.
  if (errno != ECONNREFUSED && errno != ENOTCONN) return;
  if (connect(prepared.syslogFd, reinterpret_cast<const sockaddr*>(&prepared.syslog),
              sizeof prepared.syslog) == 0) {
    send(prepared.syslogFd, line, length, MSG_NOSIGNAL | MSG_DONTWAIT);
  }
}

void Name(unsigned number) {
  char line[256];
  size_t at = 0;
  std::memcpy(line, prepared.start, prepared.startLength);
  at = prepared.startLength;
  at = Append(line, at, sizeof line, "system call ");
  at = AppendNumber(line, at, sizeof line, number);
  at = Append(line, at, sizeof line, " (");
  at = Append(line, at, sizeof line, prepared.archName);
  at = Append(line, at, sizeof line,
              ") refused with EPERM: it is not among the calls the door makes");
  if (prepared.toStandardError) at = Append(line, at, sizeof line, "\n");
  SendLine(line, at);
}

void SetResult(void* context, long result) {
  auto* machine = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
  machine->uc_mcontext.gregs[REG_RAX] = result;
#elif defined(__aarch64__)
  machine->uc_mcontext.regs[0] = static_cast<unsigned long>(result);
#elif defined(__arm__)
  machine->uc_mcontext.arm_r0 = static_cast<unsigned long>(result);
#else
  (void)machine;
  (void)result;
#endif
}

void OnRefusedCall(int, siginfo_t* info, void* context) {
  const int saved = errno;
  SetResult(context, -EPERM);
  const auto number = static_cast<unsigned>(info->si_syscall);
  if (FirstTime(number)) {
    Name(number);
  }
  errno = saved;
}

std::string OpenSyslog(const std::string& path) {
  if (path.size() >= sizeof prepared.syslog.sun_path) return path + ": name too long";
  prepared.syslog.sun_family = AF_UNIX;
  std::memcpy(prepared.syslog.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::string("cannot make a socket for syslog: ") + std::strerror(errno);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&prepared.syslog), sizeof prepared.syslog) !=
      0) {
    const std::string why = "cannot reach syslog at " + path + ": " + std::strerror(errno);
    close(fd);
    return why;
  }
  prepared.syslogFd = fd;
  return "";
}

}  // namespace

RefusalChannel ReportRefusedCalls(const RefusalReports& reports) {
  RefusalChannel channel;
  std::snprintf(prepared.archName, sizeof prepared.archName, "%s", reports.archName);
  const std::string why = OpenSyslog(reports.syslogSocket);
  if (why.empty()) {
    std::snprintf(prepared.start, sizeof prepared.start, "<%d>%s[%d]: ", LOG_USER | LOG_WARNING,
                  reports.ident.c_str(), static_cast<int>(getpid()));
  } else if (!reports.standardErrorIsCaller) {
    prepared.toStandardError = true;
    std::snprintf(prepared.start, sizeof prepared.start, "%s: ", reports.ident.c_str());
    channel.note = why + "; refused system calls are named on standard error";
  } else {
    channel.note = why + "; refused system calls go unnamed";
  }
  prepared.startLength = std::strlen(prepared.start);
  struct sigaction action {};
  action.sa_sigaction = OnRefusedCall;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigset_t sys;
  sigemptyset(&sys);
  sigaddset(&sys, SIGSYS);
  // A trapped call while SIGSYS is blocked would end the process instead.
  if (sigaction(SIGSYS, &action, nullptr) != 0 || sigprocmask(SIG_UNBLOCK, &sys, nullptr) != 0) {
    channel.why = std::string("cannot take SIGSYS: ") + std::strerror(errno);
  }
  return channel;
}

}  // namespace brim
