#pragma once
// The door's console socket: a UNIX stream socket on which watchers (brimwatch) attach to the
// sysop's console. It sends them the local screen as frames and takes their keys as local
// keys; a listing peer gets the door's status record and is closed. The door says hello once
// the peer has. Only the door's own user or root may connect (SO_PEERCRED); anyone else is
// closed at once. A watcher gets the whole screen as it attaches, then only what changed. One that
// stops reading never holds the door up: it has at most the message being written, and once that is
// gone it is sent what changed since, so it catches up with a true screen.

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
  // Peers at once, at most.
  static constexpr size_t kMostPeers = 16;
  // Peers that have not said hello yet, at most. A watcher says hello as it connects, so when
  // another comes the oldest silent one gives way: silent peers, however many, never keep a
  // watcher out.
  static constexpr size_t kMostSilent = 8;
  // Keys received and not read by the door yet, at most; more are dropped.
  static constexpr size_t kMostKeys = 64;
  // A peer that has not said hello by then is closed.
  static constexpr MonoMs kHelloWithinMs = 2000;

  // Listens at path: a stale socket there (its door is gone) is replaced; a live door's is
  // left alone and the socket goes beside it, with a line saying so. nullptr, with the reason
  // told, when there can be none: the door then runs without one.
  static std::unique_ptr<ConsoleSocket> Open(const std::string& path, int node);
  ~ConsoleSocket();  // closes every peer and removes the socket file
  ConsoleSocket(const ConsoleSocket&) = delete;
  ConsoleSocket& operator=(const ConsoleSocket&) = delete;

  const std::string& Path() const { return path_; }
  // The listening descriptor, on which watchers are accepted.
  int ListenerFd() const { return fd_; }
  // True while a watcher is attached.
  bool Watched() const;

  // The descriptors to wait on, added to fds.
  void AddPollFds(std::vector<pollfd>& fds) const;
  // After the wait, at now: fds as AddPollFds left them, from first on. The screen goes to a
  // watcher that has just attached.
  void Service(const pollfd* fds, size_t count, const LocalScreen& screen, MonoMs now);
  // The screen changed: what changed goes to every attached watcher that has written out
  // what it was sent before.
  void Publish(const LocalScreen& screen);
  void SetStatus(const ConsoleStatus& status) { status_ = status; }
  // Keys from watchers, oldest first.
  std::deque<Key>& Keys() { return keys_; }

 private:
  struct Peer {
    int fd = -1;
    MonoMs acceptedAt = 0;
    console::Reader reader;
    std::string out;  // messages being written
    // For a watcher: what it shows once out is written. A screen that differs from it is sent
    // as soon as out is empty.
    std::unique_ptr<console::Picture> shown;
    bool greeted = false, watching = false, closeWhenSent = false, dead = false;
  };

  ConsoleSocket(int fd, std::string path, int node);
  void Accept(const LocalScreen& screen, MonoMs now);
  // Room for one more peer, made by closing the oldest silent one; false when there is none.
  bool MakeRoom();
  void Read(Peer& peer, const LocalScreen& screen);
  void Take(Peer& peer, const console::Message& message, const LocalScreen& screen);
  void Write(Peer& peer);
  // Queues what the watcher's screen lacks of the current one; false when it lacks nothing.
  bool QueueScreen(Peer& peer);
  void Queue(Peer& peer, uint8_t type, std::string_view payload);
  void Drop();

  int fd_;
  std::string path_;
  int node_;
  ConsoleStatus status_;
  std::vector<std::unique_ptr<Peer>> peers_;
  std::deque<Key> keys_;
  // The screen as last shown, while a watcher is attached.
  std::unique_ptr<console::Picture> current_;
  std::string hello_;
  ino_t inode_ = 0;  // the socket file bound, removed at the end only if it is still there
  bool acceptFailed_ = false, refusalTold_ = false;
  bool acceptPaused_ = false;  // accepting failed: the listener is not polled for now
};

// Removes the socket file of the door; async-signal-safe, for the fatal signal handlers.
void RemoveConsoleSocketNow();

}  // namespace brim
