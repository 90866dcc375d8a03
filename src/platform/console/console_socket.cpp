#include "platform/console/console_socket.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/console/console_place.h"
#include "platform/diagnostics.h"

namespace brim {

namespace {

constexpr int kBacklog = 32;
// Fewer than the silent peers kept, so a watcher accepted in one pass has its hello read in
// the next before so many others came that it would have to give way.
constexpr int kMostAcceptsPerPass = 4;
constexpr int kMostReadsPerPass = 4;
// Changes this small are smaller than any whole screen, which takes 27 bytes at the least.
constexpr size_t kFewChanges = 24;
// A watcher says little: a hello or a key. A longer message breaks its stream.
constexpr size_t kMostWatcherPayload = 64;

// The socket file of this door, for the fatal signal handlers.
char armedPath[sizeof(sockaddr_un{}.sun_path)] = {};
volatile sig_atomic_t armed = 0;

void Arm(const std::string& path) {
  armed = 0;
  std::memset(armedPath, 0, sizeof armedPath);
  std::memcpy(armedPath, path.data(), std::min(path.size(), sizeof armedPath - 1));
  armed = 1;
}

enum class Bound { kOk, kTaken, kFailed };

// Binds and listens at path, replacing a stale socket; fd is the listener when kOk.
Bound BindAt(const std::string& path, int& fd, ino_t& inode, std::string& why) {
  sockaddr_un address;
  if (!SocketAddress(path, address)) {
    why = "console socket path is too long: " + path;
    return Bound::kFailed;
  }
  fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    why = std::string("cannot make a console socket: ") + std::strerror(errno);
    return Bound::kFailed;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Made 0600 from the start, so no other user can connect in between.
    const mode_t old = umask(0177);
    const int rc = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int error = errno;
    umask(old);
    if (rc == 0) {
      struct stat info {};
      if (chmod(path.c_str(), 0600) != 0 || lstat(path.c_str(), &info) != 0 ||
          listen(fd, kBacklog) != 0) {
        why = "cannot listen on " + path + ": " + std::strerror(errno);
        unlink(path.c_str());
        break;
      }
      inode = info.st_ino;
      return Bound::kOk;
    }
    if (error != EADDRINUSE) {
      why = "cannot make " + path + ": " + std::strerror(error);
      break;
    }
    if (attempt == 1 || !StaleSocket(path)) {
      close(fd);
      fd = -1;
      return Bound::kTaken;
    }
    unlink(path.c_str());
  }
  close(fd);
  fd = -1;
  return Bound::kFailed;
}

}  // namespace

std::unique_ptr<ConsoleSocket> ConsoleSocket::Open(const std::string& path, int node) {
  const PlacementHold hold(FolderOf(path));
  ClearStaleSockets(FolderOf(path), node);
  int fd = -1;
  ino_t inode = 0;
  std::string why;
  std::string place = path;
  Bound bound = BindAt(place, fd, inode, why);
  if (bound == Bound::kTaken) {
    const std::string there = WhatIsAt(path);
    place = SocketNameBeside(path, static_cast<int>(getpid()));
    bound = BindAt(place, fd, inode, why);
    if (bound == Bound::kOk && there == "a socket") {
      // Doors that share a node number (systemd's, inetd's) do this every time.
      Diagnose(Severity::kNotice, "console socket " + path + " is in use by another door on node " +
                                      std::to_string(node) + "; this door's console socket is " +
                                      place);
    } else if (bound == Bound::kOk) {
      Diagnose(Severity::kWarning, "console socket " + path + " is " + there +
                                       ", not a console socket; this door's console socket is " +
                                       place);
    } else if (bound == Bound::kTaken) {
      why = "console sockets " + path + " (" + there + ") and " + place + " (" + WhatIsAt(place) +
            ") are both taken";
    }
  }
  if (bound != Bound::kOk) {
    Diagnose(Severity::kWarning, why + "; the door runs without a console socket");
    return nullptr;
  }
  std::unique_ptr<ConsoleSocket> socket(new ConsoleSocket(fd, place, node));
  socket->inode_ = inode;
  return socket;
}

ConsoleSocket::ConsoleSocket(int fd, std::string path, int node)
    : fd_(fd), path_(std::move(path)), node_(node) {
  Arm(path_);
  hello_ = console::EncodeHello({console::kVersion, static_cast<uint16_t>(node_)});
}

ConsoleSocket::~ConsoleSocket() {
  // The last screen goes to whoever takes it at once; nobody is waited for.
  for (auto& peer : peers_) {
    if (!peer->dead) Write(*peer);
    close(peer->fd);
  }
  close(fd_);
  struct stat info {};
  if (lstat(path_.c_str(), &info) == 0 && info.st_ino == inode_) unlink(path_.c_str());
  armed = 0;
}

bool ConsoleSocket::Watched() const {
  return std::any_of(peers_.begin(), peers_.end(),
                     [](const auto& peer) { return peer->watching && !peer->dead; });
}

void ConsoleSocket::AddPollFds(std::vector<pollfd>& fds) const {
  // A listener that cannot accept (out of descriptors) would wake the wait at once, again and
  // again: it sits out until the screen next changes.
  fds.push_back({acceptPaused_ ? -1 : fd_, POLLIN, 0});
  for (const auto& peer : peers_) {
    fds.push_back({peer->fd, static_cast<short>(POLLIN | (peer->out.empty() ? 0 : POLLOUT)), 0});
  }
}

void ConsoleSocket::Service(const pollfd* fds, size_t count, const LocalScreen& screen,
                            MonoMs now) {
  // The peers as they were when the descriptors were collected; accepting comes after.
  const size_t known = std::min(count > 0 ? count - 1 : 0, peers_.size());
  for (size_t i = 0; i < known; ++i) {
    Peer& peer = *peers_[i];
    const short ready = fds[i + 1].revents;
    if (ready & (POLLIN | POLLHUP | POLLERR)) Read(peer, screen);
    if (!peer.dead && (ready & POLLOUT)) Write(peer);
  }
  for (auto& peer : peers_) {
    if (!peer->greeted && now - peer->acceptedAt > kHelloWithinMs) peer->dead = true;
  }
  Drop();
  if (count > 0 && (fds[0].revents & POLLIN)) Accept(screen, now);
}

void ConsoleSocket::Accept(const LocalScreen& screen, MonoMs now) {
  for (int taken = 0; taken < kMostAcceptsPerPass; ++taken) {
    int fd = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      acceptPaused_ = true;
      if (!acceptFailed_) {
        acceptFailed_ = true;
        Diagnose(Severity::kWarning,
                 "console socket " + path_ + ": cannot take a watcher: " + std::strerror(errno));
      }
      return;
    }
    ucred peer{};
    socklen_t length = sizeof peer;
    const bool known =
        getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof peer;
    if (!known || (peer.uid != geteuid() && peer.uid != 0)) {
      close(fd);
      if (!refusalTold_) {
        refusalTold_ = true;
        Diagnose(Severity::kWarning,
                 "console socket " + path_ + ": refused a connection from " +
                     (known ? "user " + std::to_string(peer.uid) : std::string("an unknown user")) +
                     "; only the door's own user or root may attach");
      }
      continue;
    }
    if (!MakeRoom()) {
      close(fd);
      continue;
    }
    auto added = std::make_unique<Peer>();
    added->fd = fd;
    added->acceptedAt = now;
    added->reader = console::Reader(kMostWatcherPayload);
    // A watcher says hello as it connects; while others crowd the queue, its hello is there
    // by the time it is taken, and it never counts as silent.
    Read(*added, screen);
    peers_.push_back(std::move(added));
  }
  Drop();
}

bool ConsoleSocket::MakeRoom() {
  const auto silent = [](const auto& peer) { return !peer->greeted && !peer->dead; };
  if (std::count_if(peers_.begin(), peers_.end(), silent) >= static_cast<long>(kMostSilent) ||
      peers_.size() >= kMostPeers) {
    // The peers are in the order they came.
    auto oldest = std::find_if(peers_.begin(), peers_.end(), silent);
    if (oldest != peers_.end()) (*oldest)->dead = true;
    Drop();
  }
  return peers_.size() < kMostPeers;
}

void ConsoleSocket::Read(Peer& peer, const LocalScreen& screen) {
  for (int reads = 0; reads < kMostReadsPerPass && !peer.dead; ++reads) {
    char bytes[512];
    ssize_t got = recv(peer.fd, bytes, sizeof bytes, MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (got <= 0) {
      peer.dead = true;
      return;
    }
    peer.reader.Feed(std::string_view(bytes, static_cast<size_t>(got)));
    while (auto message = peer.reader.Next()) Take(peer, *message, screen);
    if (peer.reader.Broken()) peer.dead = true;
  }
}

void ConsoleSocket::Take(Peer& peer, const console::Message& message, const LocalScreen& screen) {
  if (peer.closeWhenSent) return;
  if (message.type == console::kHello && !peer.greeted) {
    peer.greeted = true;
    auto hello = console::DecodeHello(message.payload);
    if (!hello) {
      peer.dead = true;
      return;
    }
    // The door answers a hello with its own: a peer closed before that knows it was given
    // nothing, and may try again.
    Queue(peer, console::kHello, hello_);
    if (hello->version != console::kVersion) {
      Queue(peer, console::kRefused,
            "this door speaks console protocol " + std::to_string(console::kVersion) +
                ", the watcher " + std::to_string(hello->version));
      peer.closeWhenSent = true;
    } else if (hello->value == console::kAttach) {
      peer.watching = true;
      if (!current_) current_ = std::make_unique<console::Picture>();
      *current_ = console::Snapshot(screen);
    } else {
      Queue(peer, console::kStatus, console::EncodeStatus(status_));
      peer.closeWhenSent = true;
    }
    Write(peer);
  } else if (message.type == console::kKey && peer.watching) {
    auto key = console::DecodeKey(message.payload);
    if (key && keys_.size() < kMostKeys) keys_.push_back(std::move(*key));
  }
  // Anything else is a message of a newer watcher, or out of turn, and is skipped.
}

void ConsoleSocket::Queue(Peer& peer, uint8_t type, std::string_view payload) {
  console::Append(peer.out, type, payload);
}

bool ConsoleSocket::QueueScreen(Peer& peer) {
  if (!peer.watching || !current_ || (peer.shown && *peer.shown == *current_)) return false;
  if (!peer.shown) {
    Queue(peer, console::kFrame, console::EncodeFrame(*current_));
    peer.shown = std::make_unique<console::Picture>(*current_);
    return true;
  }
  // Changes to much of the screen can take more room than the screen itself.
  std::string changes = console::EncodeChanges(*peer.shown, *current_);
  std::string whole = changes.size() > kFewChanges ? console::EncodeFrame(*current_) : "";
  if (whole.empty() || changes.size() < whole.size()) {
    Queue(peer, console::kChanges, changes);
  } else {
    Queue(peer, console::kFrame, whole);
  }
  *peer.shown = *current_;
  return true;
}

void ConsoleSocket::Write(Peer& peer) {
  while (!peer.dead) {
    if (peer.out.empty() && !QueueScreen(peer)) break;
    ssize_t wrote = send(peer.fd, peer.out.data(), peer.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (wrote <= 0) {
      peer.dead = true;
      return;
    }
    peer.out.erase(0, static_cast<size_t>(wrote));
  }
  if (peer.closeWhenSent && peer.out.empty()) peer.dead = true;
}

void ConsoleSocket::Publish(const LocalScreen& screen) {
  acceptPaused_ = false;
  if (!Watched()) {
    current_.reset();
    return;
  }
  if (!current_) current_ = std::make_unique<console::Picture>();
  *current_ = console::Snapshot(screen);
  for (auto& peer : peers_) {
    if (peer->watching && !peer->dead && peer->out.empty()) Write(*peer);
  }
  Drop();
}

void ConsoleSocket::Drop() {
  auto gone = std::remove_if(peers_.begin(), peers_.end(), [](const auto& peer) {
    if (peer->dead) close(peer->fd);
    return peer->dead;
  });
  peers_.erase(gone, peers_.end());
}

void RemoveConsoleSocketNow() {
  if (armed) {
    armed = 0;
    unlink(armedPath);
  }
}

}  // namespace brim
