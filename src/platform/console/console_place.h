#pragma once
// Where console sockets live: node<N>.sock in the runtime folder, which is
// $BRIMQUIL_RUNTIME_DIR when set, else /run/brimquil when it can be made and written, else
// /tmp/brimquil-<uid>. Folders are made mode 0700; one that another user owns, or that others
// may write to, is not used. A second door on a node takes node<N>-<pid>.sock.

#include <sys/types.h>
#include <sys/un.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brim {

// The folder a door puts its socket in, made if missing; nullopt and why when there is none.
std::optional<std::string> MakeRuntimeFolder(std::string& why);
// The folders a watcher looks in, in order: the one of $BRIMQUIL_RUNTIME_DIR alone when it is
// set, else /run/brimquil and /tmp/brimquil-<uid>; for root, every /tmp/brimquil-<uid>.
std::vector<std::string> RuntimeFoldersToSearch();
// Those folders as a line names them ("/run/brimquil and /tmp/brimquil-1000").
std::string RuntimeFoldersText();
// The uid a folder's name claims (/tmp/brimquil-1000: 1000); nullopt for another name.
std::optional<uid_t> TmpFolderUid(std::string_view folder);

std::string NodeSocketName(int node);
// The name a second door on a node takes when the first is alive: "-<pid>" before ".sock".
std::string SocketNameBeside(const std::string& path, int pid);
// What a socket's name says: node<N>.sock (pid 0) or node<N>-<pid>.sock.
struct SocketName {
  int node = 0;
  int pid = 0;
};
std::optional<SocketName> ParseSocketName(std::string_view name);

// The address of the UNIX socket at path; false when the path is empty or too long for one.
bool SocketAddress(const std::string& path, sockaddr_un& address);

// The folder of a path: "." for a bare name.
std::string FolderOf(const std::string& path);
// What is at path, for a line that says why it is not a console socket ("a regular file",
// "a symbolic link", ...); "a socket" for one, "" when nothing is there.
std::string WhatIsAt(const std::string& path);
// True when path is a socket nobody listens on any more: its door is gone.
bool StaleSocket(const std::string& path);

// Doors placing their sockets in one folder take turns, so one never takes another's socket,
// bound and not listening yet, for a stale one. Held for the life of the object; a hold that
// cannot be had within a moment (a door stopped while placing) is done without.
class PlacementHold {
 public:
  explicit PlacementHold(const std::string& folder);
  ~PlacementHold();
  PlacementHold(const PlacementHold&) = delete;
  PlacementHold& operator=(const PlacementHold&) = delete;

 private:
  int fd_ = -1;
};

// Removes this user's sockets of node in folder whose doors are gone (node<N>.sock and
// node<N>-<pid>.sock), which a door killed with SIGKILL leaves behind.
void ClearStaleSockets(const std::string& folder, int node);

}  // namespace brim
