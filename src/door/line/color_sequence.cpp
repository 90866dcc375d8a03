#include "door/line/color_sequence.h"

#include <cassert>

namespace brim {

const char* const kColorCodeTable[8] = {"30m", "34m", "32m", "36m", "31m", "35m", "33m", "37m"};

std::string ColorSequence(TerminalState& state, int color) {
  assert(color >= 0 && color <= 31 && (color < 16 || color > 23));
  std::string sequence = "\x1b[";
  if (state.blinkPending) {
    state.blinkPending = false;
    sequence += "0;";
    state.resetSent = true;
  }
  int index = color;
  if (color > 15) {
    sequence += "5;";
    index -= 16;
    state.blinkPending = true;
  }
  if (color > 7) {
    sequence += "1;";
    index -= 8;
  } else if (!state.resetSent) {
    sequence += "0;";
  }
  state.resetSent = false;
  // Blinking dark colours (16-23) are not used; they show as their bright forms.
  sequence += kColorCodeTable[index & 7];
  return sequence;
}

}  // namespace brim
