#pragma once
// The last line of defence for the terminals the program changed: what it takes to give each
// back (its saved modes and, for the console, the terminal's own "leave full screen" bytes),
// kept where a fatal signal handler can use it. Normal ends restore through their owners; this
// covers crashes and forced ends. Both the console's terminal and a caller's tty (stdio, a
// device) are kept here, which is why it sits beside the seam rather than in either room.

#include <string_view>

struct termios;

namespace brim {

// The sysop's console, and a caller's line that is a terminal (standard input, a device).
enum class TerminalSlot { kConsole, kCaller };

// Remembers a terminal: the descriptor its modes are set on and their saved state, the
// descriptor that takes the bytes that leave full screen, and the file flags to give the mode
// descriptor back (-1: leave them), for a line the program makes non-blocking.
void RememberTerminal(TerminalSlot slot, int modeFd, const termios& saved, int outFd,
                      std::string_view leaveBytes, int fileFlags = -1);
void ForgetTerminal(TerminalSlot slot);
// Puts every remembered terminal back. Async-signal-safe; does nothing for a forgotten one.
void RestoreTerminalNow();

}  // namespace brim
