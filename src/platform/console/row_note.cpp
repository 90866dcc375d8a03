/*
 * Lays a one-row message over the screen and later restores the cells it covered; cursor position
 * and colours are put back after drawing.
 */
#include "platform/console/row_note.h"

#include <string>

namespace brim {

void RowNote::Show(char mark, int markColor, std::string_view text) {
  // A second Show before Restore must not save the first note's own cells.
  if (kept_.empty()) {
    for (int col = 1; col <= LocalScreen::kCols; ++col) kept_.push_back(screen_.At(row_, col));
  }
  for (int col = 1; col <= LocalScreen::kCols; ++col) screen_.SetCell(row_, col, Cell{' ', 7, 0});
  const int row = screen_.Row(), col = screen_.Col(), fg = screen_.Foreground(),
            bg = screen_.Background();
  screen_.MoveTo(row_, 1);
  screen_.SetColors(markColor, 0);
  screen_.Write(std::string(1, mark));
  screen_.SetForeground(15);
  // The mark, a blank and up to 77 characters end at column 79, short of a wrap.
  screen_.Write(" " + std::string(text.substr(0, LocalScreen::kCols - 3)));
  screen_.SetColors(fg, bg);
  screen_.MoveTo(row, col);
}

void RowNote::Restore() {
  for (size_t i = 0; i < kept_.size(); ++i) {
    screen_.SetCell(row_, static_cast<int>(i) + 1, kept_[i]);
  }
  kept_.clear();
}

}  // namespace brim
