/*
 * Finds the sockets on which doors listen and opens a connection only after checking who is behind
 * them. Folders are sorted into usable, doubtful and unreadable ones, and the usable ones are
 * listed for socket names. Connecting checks the folder and the path again, since either may have
 * changed since the listing, then asks the kernel for the listener's user. Greeting comes last and
 * is repeated on a fresh connection when the door closes without answering. Failures travel back
 * as a Connection with fd -1 and a reason; on success the caller owns the descriptor and must
 * close it.
 */
#include "watch/console_connect.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>

#include "platform/console/console_place.h"
#include "watch/socket_trust.h"

namespace brim {

namespace {

// How long a door with a full queue of connections is tried again: a second.
constexpr int kConnectTries = 200;
constexpr int kConnectPauseMs = 5;
// How long a greeted door has to answer before the caller waits on by itself, and the pause
// before greeting again one that closed without answering.
constexpr int kAnswerMs = 1000;
constexpr int kRetryPauseMs = 20;

Connection Failed(Connection::Failure failure, const std::string& path, const std::string& why) {
  Connection connection;
  connection.failure = failure;
  connection.error = path + ": " + why;
  return connection;
}

}  // namespace

SearchFolders TrustedRuntimeFolders() {
  SearchFolders search;
  for (const std::string& folder : RuntimeFoldersToSearch()) {
    // lstat doesn't follow links, so a dangling link counts as present and goes on to CheckFolder
    // instead of being skipped as missing.
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 && errno == ENOENT) continue;
    FolderTrust trust = CheckFolder(folder, geteuid());
    if (!trust.doubt.empty()) {
      search.doubts.push_back(std::move(trust.doubt));
    } else if (access(folder.c_str(), R_OK | X_OK) != 0) {
      // Another user's doors, such as root's: their sysop watches them.
      search.unreadable.push_back("cannot look in " + folder + ": " + std::strerror(errno));
    } else {
      search.folders.push_back(folder);
    }
  }
  return search;
}

std::vector<std::string> ConsoleSockets(const std::vector<std::string>& folders, int node) {
  std::vector<std::string> paths;
  for (const std::string& folder : folders) {
    DIR* dir = opendir(folder.c_str());
    // A folder that can't be opened, perhaps removed since it was listed, adds nothing and doesn't
    // stop the search.
    if (!dir) continue;
    std::vector<std::tuple<int, int, std::string>> found;
    while (const dirent* entry = readdir(dir)) {
      auto name = ParseSocketName(entry->d_name);
      if (!name || (node != 0 && name->node != node)) continue;
      // Node and pid come first as numbers, so the sort puts node 2 before node 10, which sorting
      // the names as text would not.
      found.emplace_back(name->node, name->pid, entry->d_name);
      // Counts only names that passed the filter, so other files, or other nodes' sockets when
      // node is set, don't use up the limit.
      if (found.size() >= kMostSocketsPerFolder) break;
    }
    closedir(dir);
    std::sort(found.begin(), found.end());
    for (const auto& [number, pid, name] : found) paths.push_back(folder + "/" + name);
  }
  return paths;
}

Connection ConnectConsole(const std::string& path) {
  using Failure = Connection::Failure;
  const uid_t me = geteuid();
  const FolderTrust folder = CheckFolder(FolderOf(path), me);
  if (!folder.doubt.empty()) return Failed(Failure::kUntrusted, path, folder.doubt);
  const std::string what = WhatIsAt(path);
  // Nothing at the path is an ordinary end of a door and reported as kGone, while something other
  // than a socket counts as kUntrusted.
  if (what.empty()) return Failed(Failure::kGone, path, "no such socket (the door is gone)");
  if (what != "a socket") {
    return Failed(Failure::kUntrusted, path, "it is " + what + ", not a console socket");
  }
  sockaddr_un address;
  if (!SocketAddress(path, address)) {
    return Failed(Failure::kOther, path, "the path is too long for a socket");
  }
  // Not blocking: a door whose queue of connections is full is tried again for a moment (a
  // crowd of other clients may be filling it), then does not answer, and says so.
  int fd = -1, error = 0;
  for (int tries = 0; tries < kConnectTries; ++tries) {
    // Each try uses a new socket, and fd is set back to -1 after a failed one; that is how the
    // code after the loop knows that no try succeeded.
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return Failed(Failure::kOther, path, std::strerror(errno));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
    // Saved before close, which may overwrite errno.
    error = errno;
    close(fd);
    fd = -1;
    // On a Unix socket EAGAIN means the listener's queue is full, which may pass; another error
    // ends the tries at once.
    if (error != EAGAIN) break;
    // With no descriptors poll is a plain sleep; 200 tries of 5 ms make up the second.
    poll(nullptr, 0, kConnectPauseMs);
  }
  if (fd < 0) {
    // ECONNREFUSED means the socket file is there but nobody listens on it; ENOENT means it
    // vanished after the check above.
    if (error == ECONNREFUSED || error == ENOENT) {
      return Failed(Failure::kGone, path, "the door is gone (a stale socket)");
    }
    return Failed(Failure::kOther, path,
                  error == EAGAIN ? "the door does not answer" : std::strerror(error));
  }
  ucred peer{};
  socklen_t length = sizeof peer;
  // Asked of the connection itself rather than the path, so if the socket file was replaced after
  // WhatIsAt, the process really connected to is the one judged.
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer) {
    const int error = errno;
    close(fd);
    return Failed(Failure::kUntrusted, path,
                  std::string("cannot tell who listens there: ") + std::strerror(error));
  }
  if (!TrustedPeer(peer.uid, me, folder.owner)) {
    close(fd);
    const std::string trusted =
        me == 0 ? "user " + std::to_string(folder.owner) + ", whose folder it is, or root"
                : std::string("you or root");
    return Failed(Failure::kUntrusted, path,
                  "user " + std::to_string(peer.uid) + " listens there, not " + trusted +
                      "; nothing was sent");
  }
  // Non-blocking mode served only the connect tries; the caller gets a descriptor whose sends and
  // reads wait.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  Connection connection;
  connection.fd = fd;
  return connection;
}

std::optional<std::string> Greet(int fd, console::Mode mode) {
  std::string hello;
  console::Append(hello, console::kHello, console::EncodeHello({console::kVersion, mode}));
  // MSG_NOSIGNAL turns a door that has already closed into an EPIPE error; without it SIGPIPE
  // would by default end this program. A partly sent hello also counts as a failure.
  if (send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(hello.size())) {
    return std::nullopt;
  }
  return std::string("cannot greet the door: ") + std::strerror(errno);
}

Connection ConnectAndGreet(const std::string& path, console::Mode mode) {
  for (int attempt = 1;; ++attempt) {
    Connection connection = ConnectConsole(path);
    // A failed connect is returned as it is; only a failed greeting or a close without an answer
    // leads to another attempt.
    if (connection.fd < 0) return connection;
    std::optional<std::string> why = Greet(connection.fd, mode);
    if (!why) {
      pollfd ready{connection.fd, POLLIN, 0};
      int polled;
      // A signal only interrupts the wait, which then starts again with the full second.
      while ((polled = poll(&ready, 1, kAnswerMs)) < 0 && errno == EINTR) {
      }
      // poll also reports a closed connection as ready, so one byte is peeked at: a result above 0
      // is an answer, while 0 or -1 means the door hung up.
      char byte = 0;
      // No answer yet is the caller's to wait for; an answer stays in the socket.
      if (polled == 0 || recv(connection.fd, &byte, 1, MSG_PEEK) > 0) return connection;
      why = "the door closed the connection before answering";
    }
    close(connection.fd);
    // The pauses grow by 20 ms: 20, 40, 60 and 80 ms after the first four attempts. The fifth
    // failure returns the latest reason without pausing.
    if (attempt == kGreetTries) return Failed(Connection::Failure::kOther, path, *why);
    poll(nullptr, 0, kRetryPauseMs * attempt);
  }
}

}  // namespace brim
