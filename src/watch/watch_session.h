#pragma once
// An attached watcher, on the platform seam: the platform's link is the door's console socket,
// on which the watcher has said hello as it connected (ConnectAndGreet).
// The door's frames are put on the platform's screen, which its view draws; the keys the
// platform's keyboard decodes go to the door, except Ctrl-], which detaches.

#include <string>

#include "platform/platform.h"

namespace brim {

constexpr char kDetachKey = 0x1D;  // Ctrl-]

struct WatchEnd {
  enum class Kind {
    kEnded,     // the door ended (or closed the socket) after greeting
    kDetached,  // Ctrl-]
    kStopped,   // SIGHUP or SIGTERM
    kRefused,   // the door would not serve this watcher; why says so
  };
  Kind kind = Kind::kEnded;
  int node = 0;         // from the door's greeting; 0 before it
  bool framed = false;  // a frame was shown
  std::string why;
};

WatchEnd WatchConsole(Platform& platform);

}  // namespace brim
