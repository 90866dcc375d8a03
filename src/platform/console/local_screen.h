#pragma once
// The sysop's 80 x 25 text screen as data: cells, colours, cursor and scroll region.
// Pure model, no I/O; the console view draws it and tests read it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace brim {

struct Cell {
  char ch = ' ';
  uint8_t fg = 7;  // 0-15, +16 blinks
  uint8_t bg = 0;  // 0-7
  bool operator==(const Cell&) const = default;
};

class LocalScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  static constexpr int kTabWidth = 8;

  LocalScreen();

  // Writes text at the cursor in the current colours. A character written in column 80 leaves
  // the cursor there with a wrap pending: the next character goes to column 1 of the next row,
  // and a wrap or line end on the last row of the scroll region scrolls the region up. Rows
  // below the region never scroll.
  void Write(std::string_view text);
  // A line end: column 1 of the next row, scrolling at the bottom of the region.
  void NewLine();
  void WriteLine(std::string_view text) {
    Write(text);
    NewLine();
  }

  void MoveTo(int row, int col);  // clamped to the screen
  void MoveToColumn(int col) { MoveTo(row_, col); }
  // Moves right to a column of the current row, filling the cells passed with blanks.
  void TabTo(int col);
  void ShowCursor(bool visible) {
    if (visible == cursor_visible_) return;
    cursor_visible_ = visible;
    ++version_;
  }

  void SetForeground(int fg);
  void SetBackground(int bg);
  void SetColors(int fg, int bg) {
    SetForeground(fg);
    SetBackground(bg);
  }

  // Clears the scroll region in the current colours and homes the cursor to its top row.
  void Clear();
  // Fills the whole screen with blanks in the current colours; the region is kept.
  void ClearAll();
  void SetScrollRegion(int top, int bottom);
  void ResetScrollRegion() { SetScrollRegion(1, kRows - 1); }
  void ScrollRegionUp();

  int Row() const { return row_; }
  int Col() const { return col_; }
  bool CursorVisible() const { return cursor_visible_; }
  int Foreground() const { return fg_; }
  int Background() const { return bg_; }
  int RegionTop() const { return top_; }
  int RegionBottom() const { return bottom_; }

  const Cell& At(int row, int col) const { return cells_[Index(row, col)]; }
  // Sets one cell as it is, without moving the cursor: for a copy of another screen.
  void SetCell(int row, int col, Cell cell) {
    cells_[Index(row, col)] = cell;
    ++version_;
  }
  std::string RowText(int row) const;  // the row's 80 bytes
  // Bumped on every change that a view must show; a renderer redraws when it moves.
  uint64_t Version() const { return version_; }

 private:
  static int Index(int row, int col) { return (row - 1) * kCols + (col - 1); }
  void Put(char ch);
  void LineFeed();

  std::array<Cell, kRows * kCols> cells_{};
  int row_ = 1, col_ = 1;
  int top_ = 1, bottom_ = kRows - 1;
  uint8_t fg_ = 7, bg_ = 0;
  bool cursor_visible_ = true;
  bool wrap_pending_ = false;
  uint64_t version_ = 0;
};

}  // namespace brim
