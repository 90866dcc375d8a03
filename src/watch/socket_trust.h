#pragma once
// Whom brimwatch trusts with the sysop's keys, and to show the sysop a console: a door is held
// to the rules the door keeps itself. A console socket's folder is a real folder that nobody but
// its owner may write to, and its owner is this user or root; root may watch any user's doors,
// in that user's own folder, and a folder named brimquil-<uid> must belong to that uid (or
// root). The user listening on the socket (SO_PEERCRED) must be this user or root; for root,
// the folder's owner or root: only they can have made a socket in it.

#include <sys/types.h>

#include <string>

namespace brim {

struct FolderTrust {
  uid_t owner = 0;
  std::string doubt;  // why the folder is not trusted, naming it; "" when it is
};
// The folder as watcher finds it now; a missing one is a doubt too.
FolderTrust CheckFolder(const std::string& folder, uid_t watcher);

// True when a door listening as peer, in a trusted folder of folderOwner, may be watched.
bool TrustedPeer(uid_t peer, uid_t watcher, uid_t folderOwner);

}  // namespace brim
