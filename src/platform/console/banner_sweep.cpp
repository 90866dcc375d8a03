/*
 * Finds the bottom row by scrolling to it and draws single frames of a coloured window that moves
 * along a banner.
 */
#include "platform/console/banner_sweep.h"

namespace brim {

int FindBottomRow(LocalScreen& screen) {
  // The limit ends the search on a screen whose row never repeats.
  for (int i = 0; i < 300; ++i) {
    int row = screen.Row();
    screen.NewLine();
    if (screen.Row() == row) break;
  }
  return screen.Row();
}

void DrawSweepFrame(LocalScreen& screen, int row, const std::string& banner, int step, int c1,
                    int c2) {
  const int length = static_cast<int>(banner.size());
  auto piece = [&](int from, int count) {
    // Past the end substr would throw, so the last frames simply run short.
    return from < length ? banner.substr(static_cast<size_t>(from), static_cast<size_t>(count))
                         : std::string();
  };
  // A banner of 10 starts at column 36.
  screen.MoveTo(row, (80 - length) / 2 + step + 1);
  screen.SetForeground(8);
  screen.Write(piece(step, 1));
  screen.SetForeground(c1);
  screen.Write(piece(step + 1, 5));
  screen.SetForeground(c2);
  screen.Write(piece(step + 6, 4));
}

}  // namespace brim
