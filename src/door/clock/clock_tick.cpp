// The per-pass clock work shared by the prompts.

#include "door/door.h"

namespace brim {

void Door::ResetIdleClock() {
  clock_.ResetIdleClock(now_.second);
}

bool Door::PromptClockTick() {
  bool counted = clock_.CountSecond(now_.second);
  if (counted) {
    ++clock_.UsedSeconds;
    bar_.MemoryDirty = true;
    UpdateStatusBar();
  }
  return counted;
}

}  // namespace brim
