#pragma once
// The door's console socket: a UNIX stream socket on which watchers (brimwatch) attach to the
// sysop's console. It sends them the local screen as frames and takes their keys as local
// keys; a listing peer gets the door's status record and is closed. Only the door's own user
// or root may connect (SO_PEERCRED); anyone else is closed at once. A watcher that stops
// reading never holds the door up: it has at most one frame queued behind the message being
// written, and a newer frame replaces a queued one.

#include <poll.h>
#include <sys/types.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console/console_protocol.h"
#include "platform/console/console_status.h"
#include "platform/console/keys.h"
#include "platform/console/local_screen.h"

namespace brim {

class ConsoleSocket {
 public:
  // Peers at once, at most; more are closed as they come.
  static constexpr size_t kMostPeers = 16;
  // Keys received and not read by the door yet, at most; more are dropped.
  static constexpr size_t kMostKeys = 64;
  // A peer that has not said hello by then is closed, so silent ones cannot fill the places.
  static constexpr MonoMs kHelloWithinMs = 5000;

  // Listens at path: a stale socket there (its door is gone) is replaced; a live door's is
  // left alone and the socket goes beside it, with a line saying so. nullptr, with the reason
  // told, when there can be none: the door then runs without one.
  static std::unique_ptr<ConsoleSocket> Open(const std::string& path, int node);
  ~ConsoleSocket();  // closes every peer and removes the socket file
  ConsoleSocket(const ConsoleSocket&) = delete;
  ConsoleSocket& operator=(const ConsoleSocket&) = delete;

  const std::string& Path() const { return path_; }
  // True while a watcher is attached.
  bool Watched() const;

  // The descriptors to wait on, added to fds.
  void AddPollFds(std::vector<pollfd>& fds) const;
  // After the wait, at now: fds as AddPollFds left them, from first on. The screen goes to a
  // watcher that has just attached.
  void Service(const pollfd* fds, size_t count, const LocalScreen& screen, MonoMs now);
  // The screen changed: a frame for every attached watcher, when it differs from the last.
  void Publish(const LocalScreen& screen);
  void SetStatus(const ConsoleStatus& status) { status_ = status; }
  // Keys from watchers, oldest first.
  std::deque<Key>& Keys() { return keys_; }

 private:
  struct Peer {
    int fd = -1;
    MonoMs acceptedAt = 0;
    console::Reader reader;
    std::string out;    // messages being written
    std::string frame;  // the newest frame, queued behind out
    bool greeted = false, watching = false, closeWhenSent = false, dead = false;
  };

  ConsoleSocket(int fd, std::string path, int node);
  void Accept(MonoMs now);
  void Read(Peer& peer, const LocalScreen& screen);
  void Take(Peer& peer, const console::Message& message, const LocalScreen& screen);
  void Write(Peer& peer);
  void Queue(Peer& peer, uint8_t type, std::string_view payload);
  void Drop();

  int fd_;
  std::string path_;
  int node_;
  ConsoleStatus status_;
  std::vector<std::unique_ptr<Peer>> peers_;
  std::deque<Key> keys_;
  std::string lastFrame_;
  std::string hello_;
  ino_t inode_ = 0;  // the socket file bound, removed at the end only if it is still there
  bool acceptFailed_ = false, refusalTold_ = false;
  bool acceptPaused_ = false;  // accepting failed: the listener is not polled for now
};

// Removes the socket file of the door; async-signal-safe, for the fatal signal handlers.
void RemoveConsoleSocketNow();

}  // namespace brim
