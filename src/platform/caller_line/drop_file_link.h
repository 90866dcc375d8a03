#pragma once
// The caller's line as the drop file names it, for a door started without --comm: the
// inherited telnet socket of a DOOR32.SYS, else the serial port (COMn is /dev/ttyS(n-1)).
// The choice is made when the door opens the line, after it has read the drop file.

#include <memory>

#include "platform/caller_line/caller_link.h"
#include "platform/caller_line/line_protocol.h"

namespace brim {

// telnet: how the inherited socket speaks telnet (--no-telnet: a clean byte stream).
std::unique_ptr<CallerLink> MakeDropFileLink(TelnetRole telnet);

// True when both descriptors are open on the same file: standard error that is the caller's
// socket or terminal.
bool SameOpenFile(int a, int b);

}  // namespace brim
