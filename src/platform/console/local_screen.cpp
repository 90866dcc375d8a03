/*
 * Edits a flat array of cells around a cursor counted from 1. Text runs from Write through Put,
 * which hands wraps to LineFeed, which scrolls at the region's bottom row. Put leaves raising the
 * version to its callers, so a long text need not raise it for each character.
 */
#include "platform/console/local_screen.h"

#include <algorithm>

namespace brim {

LocalScreen::LocalScreen() = default;

void LocalScreen::Write(std::string_view text) {
  for (char ch : text) Put(ch);
  ++version_;
}

void LocalScreen::Put(char ch) {
  if (wrap_pending_) {
    wrap_pending_ = false;
    col_ = 1;
    LineFeed();
  }
  cells_[Index(row_, col_)] = Cell{ch, fg_, bg_};
  if (col_ == kCols) {
    wrap_pending_ = true;
  } else {
    ++col_;
  }
}

void LocalScreen::NewLine() {
  wrap_pending_ = false;
  col_ = 1;
  LineFeed();
  ++version_;
}

void LocalScreen::LineFeed() {
  // With the region 1-24, a line feed on row 24 scrolls, while one on row 25 stays there.
  if (row_ == bottom_) {
    ScrollRegionUp();
  } else if (row_ < kRows) {
    ++row_;
  }
}

void LocalScreen::ScrollRegionUp() {
  // Going top down, each row is copied before it is overwritten.
  for (int r = top_; r < bottom_; ++r) {
    std::copy_n(&cells_[Index(r + 1, 1)], kCols, &cells_[Index(r, 1)]);
  }
  std::fill_n(&cells_[Index(bottom_, 1)], kCols, Cell{' ', fg_, bg_});
  ++version_;
}

void LocalScreen::MoveTo(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
  wrap_pending_ = false;
  ++version_;
}

void LocalScreen::TabTo(int col) {
  col = std::min(col, kCols);
  // A pending wrap means column 80 is filled; a Put now would spill onto the next row.
  if (wrap_pending_ || col <= col_) return;
  while (col_ < col) Put(' ');
  ++version_;
}

void LocalScreen::SetForeground(int fg) {
  fg_ = static_cast<uint8_t>(fg & 31);
}

void LocalScreen::SetBackground(int bg) {
  bg_ = static_cast<uint8_t>(bg & 7);
}

void LocalScreen::Clear() {
  for (int r = top_; r <= bottom_; ++r) {
    std::fill_n(&cells_[Index(r, 1)], kCols, Cell{' ', fg_, bg_});
  }
  MoveTo(top_, 1);
}

void LocalScreen::ClearAll() {
  cells_.fill(Cell{' ', fg_, bg_});
  ++version_;
}

void LocalScreen::SetScrollRegion(int top, int bottom) {
  top = std::clamp(top, 1, kRows);
  // Clamped against the corrected top, so 30, 5 becomes 25, 25.
  bottom = std::clamp(bottom, top, kRows);
  top_ = top;
  bottom_ = bottom;
}

std::string LocalScreen::RowText(int row) const {
  std::string text(kCols, ' ');
  for (int c = 1; c <= kCols; ++c) text[c - 1] = At(row, c).ch;
  return text;
}

}  // namespace brim
