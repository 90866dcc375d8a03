#pragma once
// The colour and cursor codes of the BBS scene, as other boards write them into the texts they
// send: ANSI escape sequences (ESC "[" with its parameters and final byte, and the two-byte ESC
// codes), Synchronet's Ctrl-A pairs, WWIV's heart codes (Ctrl-C and a digit), PCBoard's "@X"
// and two hex digits, and the pipe codes of Renegade and Mystic ("|00" to "|23", "|XX").

#include <string>
#include <string_view>

namespace brim {

// The text with every such code removed whole. A code that removing another one completes is
// removed too, so that "|0|011" leaves nothing of either.
std::string WithoutColourCodes(std::string_view text);

}  // namespace brim
