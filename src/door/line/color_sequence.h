#pragma once
// The ANSI colour sequence SetColor sends, and the state it leaves on the caller's side.

#include <string>

#include "door/records.h"

namespace brim {

// The ANSI colour codes for PC colours 0-7.
extern const char* const kColorCodeTable[8];

// The sequence for PC colour 0-31 (16 added for blinking). After a blinking colour the next
// sequence starts with a reset.
std::string ColorSequence(TerminalState& state, int color);

}  // namespace brim
