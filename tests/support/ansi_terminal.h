#pragma once
// A small model of the terminal at the far end of a byte stream, for end-to-end tests: feed it
// what a terminal would receive and read the screen back as text. It knows what ncurses sends
// an xterm (cursor moves, erases, scroll regions, insert and delete, repeat, the alternate
// screen, colours) and what a BBS door sends an ANSI terminal (CP437 text, form feed, ESC[2J).

#include <string>
#include <string_view>
#include <vector>

namespace brim::test {

class AnsiTerminal {
 public:
  // kXterm: UTF-8 text. kAnsiBbs: CP437 bytes, a form feed clears the screen, ESC[2J homes.
  enum class Flavor { kXterm, kAnsiBbs };

  struct Attr {
    int fg = -1, bg = -1;  // terminal colour numbers; -1 is the default colour
    bool bold = false, blink = false, reverse = false;
    bool operator==(const Attr&) const = default;
  };
  struct Cell {
    char32_t ch = U' ';
    Attr attr;
  };

  explicit AnsiTerminal(Flavor flavor = Flavor::kXterm, int rows = 25, int cols = 80);

  void Feed(std::string_view bytes);

  // Rows and columns count from 1. A row is all its cells, in UTF-8.
  std::string RowText(int row) const;
  // True when some row holds the text (UTF-8).
  bool Shows(std::string_view text) const;
  // Every row, one line each, for failure messages.
  std::string ScreenText() const;

  const Cell& At(int row, int col) const { return cells_[Index(row, col)]; }
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  int CursorRow() const { return row_; }
  int CursorCol() const { return col_; }
  bool CursorVisible() const { return cursorVisible_; }
  bool AltScreen() const { return altScreen_; }
  // The alternate screen as it was when the program left it, one line a row; empty before.
  const std::string& LeftAltScreen() const { return leftAltScreen_; }
  int Bells() const { return bells_; }
  // Control bytes other than the ones a terminal acts on (BEL, BS, TAB, LF, VT, FF, CR, SO,
  // SI, ESC): a sign that text reached the terminal as controls.
  int StrayControls() const { return strayControls_; }

 private:
  enum class State { kGround, kEscape, kEscapeIntermediate, kCsi, kString };

  int Index(int row, int col) const { return (row - 1) * cols_ + (col - 1); }
  void Byte(unsigned char byte);
  void Ground(unsigned char byte);
  void Control(unsigned char byte);
  void Escape(unsigned char byte);
  void Csi(unsigned char final);
  void Sgr(const std::vector<int>& params);
  void Mode(const std::vector<int>& params, bool privateMode, bool set);
  void Put(char32_t ch);
  void LineFeed();
  void ReverseIndex();
  void ScrollUp(int top, int bottom, int count);
  void ScrollDown(int top, int bottom, int count);
  void EraseCells(int row, int fromCol, int toCol);
  void MoveTo(int row, int col);
  Cell Blank() const;
  int Param(const std::vector<int>& params, size_t i, int fallback) const;

  Flavor flavor_;
  int rows_, cols_;
  std::vector<Cell> cells_, savedMain_;
  std::string leftAltScreen_;
  int row_ = 1, col_ = 1;
  int top_ = 1, bottom_;
  bool wrapPending_ = false, autoWrap_ = true;
  bool cursorVisible_ = true, altScreen_ = false;
  Attr attr_;
  int savedRow_ = 1, savedCol_ = 1;
  Attr savedAttr_;
  char32_t last_ = U' ';
  int bells_ = 0, strayControls_ = 0;

  State state_ = State::kGround;
  std::string params_;
  bool stringEscape_ = false;  // an ESC inside a string, which may start its terminator
  char32_t utf8_ = 0;
  int utf8Left_ = 0;
};

}  // namespace brim::test
