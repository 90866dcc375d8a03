#pragma once
// Whether the programs can write their folder, asked before the first write needs it: a folder
// the BBS's user may not write, or a read-only mount, would otherwise be found only when a
// caller's post fails.

#include <string>

#include "shared/files.h"

namespace brim {

// Why the folder cannot take the programs' writes, naming the folder or the file; "" when it
// can. The folder must take new files (a rewrite goes through a temporary file beside the old
// one), and the files written in place (the lock file, the log, the sysop message file) must be
// writable where they exist. The system answers (access(2): the file modes, a read-only mount,
// a network server's view); nothing is created.
std::string WriteProblem(const WorkDir& dir);

}  // namespace brim
