#pragma once
// Drawing shared by both programs' start-up: the bottom row of the local screen, and the
// banner swept across it, one frame a step.

#include <string>

#include "platform/console/local_screen.h"

namespace brim {

// Moves the cursor down by new lines until it stops moving (the bottom of the scroll region)
// and returns that row.
int FindBottomRow(LocalScreen& screen);

// Frame `step` (0 for the first) of the banner centred on `row`: the character at the step in
// dark grey, the next 5 in c1 and the 4 after them in c2.
void DrawSweepFrame(LocalScreen& screen, int row, const std::string& banner, int step, int c1,
                    int c2);

}  // namespace brim
