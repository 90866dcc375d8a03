// Waiting for one caller on a listening address.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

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

// The address as the waiting line shows it: 127.0.0.1:2323 or [::1]:2323. (inet_ntop rather
// than getnameinfo, which would bring NSS into a static build.)
std::string Describe(const sockaddr* address) {
  char host[INET6_ADDRSTRLEN] = "?";
  if (address->sa_family == AF_INET6) {
    const auto* six = reinterpret_cast<const sockaddr_in6*>(address);
    inet_ntop(AF_INET6, &six->sin6_addr, host, sizeof host);
    std::string shown = "[" + std::string(host);
    if (six->sin6_scope_id) shown += "%" + std::to_string(six->sin6_scope_id);
    return shown + "]:" + std::to_string(ntohs(six->sin6_port));
  }
  const auto* four = reinterpret_cast<const sockaddr_in*>(address);
  inet_ntop(AF_INET, &four->sin_addr, host, sizeof host);
  return std::string(host) + ":" + std::to_string(ntohs(four->sin_port));
}

// One form of the listening address, in the order they are tried.
struct ListenForm {
  sockaddr_storage address{};
  socklen_t length = 0;
};

#if BRIM_STATIC
// A static program cannot use the host's NSS modules (they would be loaded from the host's
// glibc, of another version), so it resolves no names: a numeric IPv4 or IPv6 address, or
// "localhost", which names the loopback address everywhere.
ListenForm Numeric(int family, const void* host, uint16_t port) {
  ListenForm form;
  if (family == AF_INET6) {
    auto* six = reinterpret_cast<sockaddr_in6*>(&form.address);
    six->sin6_family = AF_INET6;
    six->sin6_port = htons(port);
    std::memcpy(&six->sin6_addr, host, sizeof six->sin6_addr);
    form.length = sizeof *six;
  } else {
    auto* four = reinterpret_cast<sockaddr_in*>(&form.address);
    four->sin_family = AF_INET;
    four->sin_port = htons(port);
    std::memcpy(&four->sin_addr, host, sizeof four->sin_addr);
    form.length = sizeof *four;
  }
  return form;
}

std::vector<ListenForm> Resolve(const std::string& address, uint16_t port, std::string& error) {
  const in_addr any4{htonl(INADDR_ANY)}, loop4{htonl(INADDR_LOOPBACK)};
  if (address.empty()) {
    return {Numeric(AF_INET6, &in6addr_any, port), Numeric(AF_INET, &any4, port)};
  }
  if (address == "localhost") {
    return {Numeric(AF_INET6, &in6addr_loopback, port), Numeric(AF_INET, &loop4, port)};
  }
  in_addr four;
  in6_addr six;
  if (inet_pton(AF_INET, address.c_str(), &four) == 1) return {Numeric(AF_INET, &four, port)};
  if (inet_pton(AF_INET6, address.c_str(), &six) == 1) return {Numeric(AF_INET6, &six, port)};
  error = address + ": not an IP address; a static build takes no names";
  return {};
}
#else
std::vector<ListenForm> Resolve(const std::string& address, uint16_t port, std::string& error) {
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
    return {};
  }
  std::vector<ListenForm> forms;
  for (addrinfo* at = found; at; at = at->ai_next) {
    ListenForm form;
    std::memcpy(&form.address, at->ai_addr, at->ai_addrlen);
    form.length = at->ai_addrlen;
    forms.push_back(form);
  }
  freeaddrinfo(found);
  return forms;
}
#endif

// A listening socket on the first of the address's forms that binds, or -1 with error set.
int Listen(const std::string& address, uint16_t port, std::string& error, std::string& where) {
  int listener = -1;
  for (const ListenForm& form : Resolve(address, port, error)) {
    const auto* at = reinterpret_cast<const sockaddr*>(&form.address);
    const std::string named = address + ":" + std::to_string(port) + ": ";
    listener = socket(at->sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) {
      error = named + std::strerror(errno);
      continue;
    }
    int on = 1, off = 0;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (at->sa_family == AF_INET6 && address.empty()) {
      setsockopt(listener, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    }
    if (bind(listener, at, form.length) == 0 && listen(listener, 1) == 0) {
      where = Describe(at);
      break;
    }
    error = named + std::strerror(errno);
    close(listener);
    listener = -1;
  }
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
