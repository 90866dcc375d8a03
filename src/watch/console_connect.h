#pragma once
// Finding doors' console sockets and connecting to them. Nothing is sent to a door before it
// passed the checks of socket_trust.h: its folder, that its path is a socket, and the user
// listening on it.

#include <optional>
#include <string>
#include <vector>

#include "platform/console/console_protocol.h"

namespace brim {

// The folders to look in that can be trusted, and a line for each one that cannot, or that
// this user may not read (a missing folder is neither: no door ever ran there).
struct SearchFolders {
  std::vector<std::string> folders;
  std::vector<std::string> doubts, unreadable;
};
SearchFolders TrustedRuntimeFolders();

// The console sockets (node*.sock) in folders, in folder order, each folder's by node number
// and pid; only node's when node is not 0. At most kMostSocketsPerFolder of each folder.
constexpr size_t kMostSocketsPerFolder = 256;
std::vector<std::string> ConsoleSockets(const std::vector<std::string>& folders, int node = 0);

struct Connection {
  enum class Failure {
    kNone,
    kGone,       // no door listens there any more (a stale socket, or none)
    kUntrusted,  // the folder, the file or the listening user failed the checks
    kOther,      // it does not answer, or the system says why
  };
  int fd = -1;
  Failure failure = Failure::kNone;
  std::string error;  // "PATH: why", when fd is -1
};
// Connects to the door at path without blocking; nothing is sent yet.
Connection ConnectConsole(const std::string& path);
// Says hello in mode on a connection; why it could not, or nullopt.
std::optional<std::string> Greet(int fd, console::Mode mode);
// A door crowded by clients that never say hello may close a new peer before it read its
// hello; it answers a hello with its own, so a peer closed without an answer tries again, up to
// this many times.
constexpr int kGreetTries = 5;
// Connects and says hello at once, in mode (a door keeps a place for a peer that greets), and
// waits up to a second for the door to answer; the answer is left to read.
Connection ConnectAndGreet(const std::string& path, console::Mode mode);

}  // namespace brim
