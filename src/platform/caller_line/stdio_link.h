#pragma once
// The caller on standard input and output, as a BBS that runs the door in a pty hands it over.

#include <memory>
#include <string>

#include "platform/caller_line/caller_link.h"

namespace brim {

// While the line is open a terminal on standard input is raw (no echo, no line editing, no
// signal keys, no newline translation); it is put back at close, and by the platform's signal
// handlers if the program is ended first.
std::unique_ptr<CallerLink> MakeStdioLink();

// The sysop's console while the caller has standard input and output: the controlling
// terminal when it is another terminal than theirs, otherwise "none" (headless), so the
// console is never drawn onto the caller's stream.
std::string StdioConsole();

}  // namespace brim
