#pragma once
// Where console sockets live: node<N>.sock in the runtime folder, which is
// $BRIMQUIL_RUNTIME_DIR when set, else /run/brimquil when it can be made and written, else
// /tmp/brimquil-<uid>. Folders are made mode 0700; one that another user owns, or that others
// may write to, is not used.

#include <optional>
#include <string>
#include <vector>

namespace brim {

// The folder a door puts its socket in, made if missing; nullopt and why when there is none.
std::optional<std::string> MakeRuntimeFolder(std::string& why);
// The folders a watcher looks in, in order: the one of $BRIMQUIL_RUNTIME_DIR alone when it is
// set, else /run/brimquil and /tmp/brimquil-<uid>.
std::vector<std::string> RuntimeFoldersToSearch();

std::string NodeSocketName(int node);
// The name a second door on a node takes when the first is alive: "-<pid>" before ".sock".
std::string SocketNameBeside(const std::string& path, int pid);

}  // namespace brim
