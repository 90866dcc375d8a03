// Waiting for one caller on a listening address.

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/caller_line/socket_link.h"

namespace brim {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void Interrupt(int) {}

// The stop signals, blocked except inside the wait, so that one that comes at any moment
// ends the wait (ppoll takes the old mask atomically).
class StopSignals {
 public:
  StopSignals() {
    sigset_t stop;
    sigemptyset(&stop);
    struct sigaction action {};
    action.sa_handler = Interrupt;
    sigemptyset(&action.sa_mask);
    int i = 0;
    for (int sig : kStopSignals) {
      sigaddset(&stop, sig);
      sigaction(sig, &action, &previous_[i++]);
    }
    sigprocmask(SIG_BLOCK, &stop, &mask_);
  }
  ~StopSignals() {
    sigprocmask(SIG_SETMASK, &mask_, nullptr);
    int i = 0;
    for (int sig : kStopSignals) sigaction(sig, &previous_[i++], nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  // Sleeps until fd is readable; false when a stop signal came.
  bool WaitReadable(int fd) {
    for (;;) {
      pollfd ready{fd, POLLIN, 0};
      if (ppoll(&ready, 1, nullptr, &mask_) >= 0) return true;
      if (errno == EINTR) return false;
    }
  }

 private:
  sigset_t mask_{};
  struct sigaction previous_[sizeof kStopSignals / sizeof kStopSignals[0]];
};

std::string Describe(const sockaddr* address, socklen_t length) {
  char host[NI_MAXHOST], service[NI_MAXSERV];
  if (getnameinfo(address, length, host, sizeof host, service, sizeof service,
                  NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    return "?";
  }
  return std::strchr(host, ':') ? "[" + std::string(host) + "]:" + service
                                : std::string(host) + ":" + service;
}

// A listening socket on the first of the address's forms that binds, or -1 with error set.
int Listen(const std::string& address, uint16_t port, std::string& error, std::string& where) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  // Every address: the IPv6 wildcard, which takes IPv4 callers too, else the IPv4 one.
  const char* node = address.empty() ? nullptr : address.c_str();
  if (!node) hints.ai_family = AF_INET6;
  int failed = getaddrinfo(node, service.c_str(), &hints, &found);
  if (failed && !node) {
    hints.ai_family = AF_INET;
    failed = getaddrinfo(node, service.c_str(), &hints, &found);
  }
  if (failed) {
    error = (node ? address : std::string("*")) + ": " + gai_strerror(failed);
    return -1;
  }
  int listener = -1;
  for (addrinfo* at = found; at && listener < 0; at = at->ai_next) {
    listener = socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
    if (listener < 0) continue;
    int on = 1, off = 0;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (at->ai_family == AF_INET6 && !node) {
      setsockopt(listener, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    }
    if (bind(listener, at->ai_addr, at->ai_addrlen) == 0 && listen(listener, 1) == 0) {
      where = Describe(at->ai_addr, at->ai_addrlen);
    } else {
      error = address + ":" + service + ": " + std::strerror(errno);
      close(listener);
      listener = -1;
    }
  }
  freeaddrinfo(found);
  return listener;
}

}  // namespace

Accepted AcceptOneCaller(const std::string& address, uint16_t port,
                         void (*waiting)(const std::string& where)) {
  Accepted result;
  StopSignals stop;
  std::string where;
  int listener = Listen(address, port, result.error, where);
  if (listener < 0) return result;
  if (waiting) waiting(where);
  while (result.fd < 0) {
    if (!stop.WaitReadable(listener)) {
      result.stopped = true;
      break;
    }
    result.fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (result.fd < 0 && errno != EINTR && errno != EAGAIN && errno != ECONNABORTED) {
      result.error = std::string("accept: ") + std::strerror(errno);
      break;
    }
  }
  close(listener);
  return result;
}

}  // namespace brim
