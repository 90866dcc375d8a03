#pragma once
// The last line of defence for the sysop's terminal: what it takes to give it back (its saved
// modes and the terminal's own "leave full screen" bytes), kept where a fatal signal handler can
// use it. Normal ends restore through the view; this covers crashes and forced ends.

#include <string_view>

struct termios;

namespace brim {

// Remembers the terminal: the descriptor its modes are set on and their saved state, and the
// descriptor that takes the bytes that leave full screen.
void RememberTerminal(int modeFd, const termios& saved, int outFd, std::string_view leaveBytes);
void ForgetTerminal();
// Puts the remembered terminal back. Async-signal-safe; does nothing once forgotten.
void RestoreTerminalNow();

}  // namespace brim
