#include "platform/caller_line/socket_link.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/caller_line/line_protocol.h"
#include "platform/caller_line/stream_link.h"
#include "platform/system_clock.h"

namespace brim {

namespace {

// How long the end of an accepted connection waits for the client to close its side, so that
// unread input does not turn the close into a reset that could cut off the last screen.
constexpr int kLingerMs = 1000;

// The address at the other end of a TCP socket, an IPv4 one mapped into IPv6 written as IPv4;
// "" for another kind of socket.
std::string PeerAddressOf(int fd) {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return {};
  char text[INET6_ADDRSTRLEN] = {};
  if (peer.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(peer);
    if (!inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text)) return {};
  } else if (peer.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(peer);
    if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
      if (!inet_ntop(AF_INET, &v6.sin6_addr.s6_addr[12], text, sizeof text)) return {};
    } else if (!inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text)) {
      return {};
    }
  }
  return text;
}

class SocketLink final : public StreamLink {
 public:
  SocketLink(int fd, TelnetRole telnet, bool ownsConnection)
      : StreamLink(fd, fd, MakeLineProtocol(telnet)),
        owns_(ownsConnection),
        address_(PeerAddressOf(fd)) {
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);  // each screen leaves at once
  }
  ~SocketLink() override {
    Close();
    if (InFd() >= 0) close(InFd());
  }
  std::string PeerAddress() const override { return address_; }

 private:
  void CloseLine() override {
    if (!owns_) return;
    shutdown(InFd(), SHUT_WR);
    const long long until = brim::MonotonicMs() + kLingerMs;
    for (long long left; (left = until - brim::MonotonicMs()) > 0;) {
      pollfd ready{InFd(), POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(left)) <= 0) break;
      char bytes[512];
      const ssize_t got = read(InFd(), bytes, sizeof bytes);
      if (got == 0) break;  // the caller closed its side: nothing more can come
      if (got < 0 && errno != EAGAIN && errno != EINTR) break;
    }
    close(InFd());
    Attach(-1, -1);
  }

  bool owns_;
  std::string address_;  // read once: the peer of a connected socket never changes
};

}  // namespace

std::optional<std::string> CheckCallerSocket(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return "descriptor " + std::to_string(fd) + " is not open";
  int type = 0;
  socklen_t length = sizeof type;
  sockaddr_storage peer{};
  socklen_t peerLength = sizeof peer;
  if (!S_ISSOCK(info.st_mode) || getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 ||
      type != SOCK_STREAM) {
    return "descriptor " + std::to_string(fd) + " is not a stream socket";
  }
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) {
    return "socket " + std::to_string(fd) + " is not connected";
  }
  return std::nullopt;
}

std::unique_ptr<CallerLink> MakeSocketLink(int fd, TelnetRole telnet, bool ownsConnection) {
  return std::make_unique<SocketLink>(fd, telnet, ownsConnection);
}

}  // namespace brim
