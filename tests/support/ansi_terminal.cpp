/*
 * Turns a stream of terminal bytes into a grid of cells that tests can read back as text. Byte
 * sends each byte to the handler for the current parse state: ground bytes become characters
 * through Put or actions through Control, and an escape sequence gathers in params_ until its
 * final byte reaches Csi. Every handler works on the same cursor, current attributes and scroll
 * region, and cursor placement by number goes through MoveTo, which keeps it on the grid.
 * Character decoding and screen clearing depend on the flavor; the rest of the handling is shared.
 */
#include "support/ansi_terminal.h"

#include <algorithm>

#include "shared/cp437_glyphs.h"

namespace brim::test {

// The scroll region starts as the whole screen: top_ is 1 by default and bottom_ is the last row.
AnsiTerminal::AnsiTerminal(Flavor flavor, int rows, int cols)
    : flavor_(flavor), rows_(rows), cols_(cols), cells_(rows * cols), bottom_(rows) {}

// Parse state lives in members, so an escape sequence or a UTF-8 character may be split between
// two calls.
void AnsiTerminal::Feed(std::string_view bytes) {
  for (char ch : bytes) Byte(static_cast<unsigned char>(ch));
}

// A glyph outside ASCII takes several bytes, so a byte offset in the result is a column only in
// rows of plain ASCII.
std::string AnsiTerminal::RowText(int row) const {
  std::string text;
  for (int col = 1; col <= cols_; ++col) text += Utf8(At(row, col).ch);
  return text;
}

// Rows are searched one at a time, so text that wrapped onto a second row is not found.
bool AnsiTerminal::Shows(std::string_view text) const {
  for (int row = 1; row <= rows_; ++row) {
    if (RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

std::string AnsiTerminal::ScreenText() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) text += RowText(row) + "\n";
  return text;
}

void AnsiTerminal::Byte(unsigned char byte) {
  switch (state_) {
    case State::kGround:
      return Ground(byte);
    case State::kEscape:
      return Escape(byte);
    case State::kEscapeIntermediate:
      state_ = State::kGround;  // ESC ( B and the like: the charset is not modelled
      return;
    case State::kCsi:
      if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::kGround;
        Csi(byte);
      } else if (byte >= 0x20 && byte <= 0x3F) {
        params_ += static_cast<char>(byte);
      } else if (byte == 0x1B) {
        // An ESC abandons the unfinished sequence; the old parameters are dropped when the next
        // '[' arrives.
        state_ = State::kEscape;
      } else {
        // A control byte inside a sequence acts at once, and the state stays kCsi so that the
        // sequence goes on after it.
        Control(byte);
      }
      return;
    case State::kString:
      // OSC, DCS and the like end with BEL or ESC backslash.
      if (byte == 0x07 || (stringEscape_ && byte == '\\')) state_ = State::kGround;
      stringEscape_ = byte == 0x1B;
      return;
  }
}

void AnsiTerminal::Ground(unsigned char byte) {
  if (flavor_ == Flavor::kAnsiBbs) {
    if (byte < 0x20 || byte == 0x7F) return Control(byte);
    return Put(Cp437Glyph(byte));
  }
  // Each continuation byte adds six bits. E2 94 80 starts with 0x02 and two bytes to come, grows
  // to 0x94, then to 0x2500, which is put on the screen.
  if (utf8Left_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      utf8_ = (utf8_ << 6) | (byte & 0x3F);
      if (--utf8Left_ == 0) Put(utf8_);
      return;
    }
    // The character was cut short. A replacement mark stands for it, and the byte then goes on to
    // be handled in its own right, so an ESC or a newline here is not lost.
    utf8Left_ = 0;
    Put(U'\uFFFD');
  }
  if (byte < 0x20 || byte == 0x7F) return Control(byte);
  if (byte < 0x80) return Put(byte);
  if ((byte & 0xE0) == 0xC0) {
    utf8_ = byte & 0x1F, utf8Left_ = 1;
  } else if ((byte & 0xF0) == 0xE0) {
    utf8_ = byte & 0x0F, utf8Left_ = 2;
  } else if ((byte & 0xF8) == 0xF0) {
    utf8_ = byte & 0x07, utf8Left_ = 3;
  } else {
    Put(U'\uFFFD');
  }
}

void AnsiTerminal::Control(unsigned char byte) {
  switch (byte) {
    case 0x07:
      ++bells_;
      break;
    case 0x08:
      wrapPending_ = false;
      col_ = std::max(1, col_ - 1);
      break;
    case 0x09:
      // Tab stops are at columns 9, 17, 25 and so on: column 8 goes to 9 and column 9 to 17. On 80
      // columns, a tab from column 80 works out as 81 and is held at 80. No cells are written.
      col_ = std::min(cols_, ((col_ - 1) / 8 + 1) * 8 + 1);
      break;
    case 0x0C:
      if (flavor_ == Flavor::kAnsiBbs) {
        for (int row = 1; row <= rows_; ++row) EraseCells(row, 1, cols_);
        MoveTo(1, 1);
        break;
      }
      [[fallthrough]];
    case 0x0A:
    case 0x0B:
      // The column is kept; only a carriage return goes back to column 1.
      wrapPending_ = false;
      LineFeed();
      break;
    case 0x0D:
      wrapPending_ = false;
      col_ = 1;
      break;
    case 0x0E:
    case 0x0F:
      break;
    case 0x1B:
      state_ = State::kEscape;
      params_.clear();
      break;
    default:
      ++strayControls_;
      break;
  }
}

void AnsiTerminal::Escape(unsigned char byte) {
  // Most sequences end with this byte, so ground is the default and only the cases that expect
  // more bytes change it.
  state_ = State::kGround;
  switch (byte) {
    case '[':
      state_ = State::kCsi;
      params_.clear();
      break;
    case ']':
    case 'P':
    case 'X':
    case '^':
    case '_':
      state_ = State::kString;
      stringEscape_ = false;
      break;
    case '(':
    case ')':
    case '*':
    case '+':
    case '#':
    case '%':
      state_ = State::kEscapeIntermediate;
      break;
    case '7':
      savedRow_ = row_, savedCol_ = col_, savedAttr_ = attr_;
      break;
    case '8':
      MoveTo(savedRow_, savedCol_);
      attr_ = savedAttr_;
      break;
    case 'D':
      LineFeed();
      break;
    case 'E':
      LineFeed();
      col_ = 1;
      break;
    case 'M':
      ReverseIndex();
      break;
    case 'c':
      *this = AnsiTerminal(flavor_, rows_, cols_);
      break;
    default:
      break;  // keypad modes and the like
  }
}

int AnsiTerminal::Param(const std::vector<int>& params, size_t i, int fallback) const {
  // Zero counts as missing, so ESC[0A moves up one row just as ESC[A does.
  return i < params.size() && params[i] > 0 ? params[i] : fallback;
}

void AnsiTerminal::Csi(unsigned char final) {
  // A leading '?' or '>' marks a private sequence, which shares its final letter with an ordinary
  // one but means something else.
  bool privateMode = !params_.empty() && (params_[0] < '0' || params_[0] > ';');
  std::vector<int> params{0};
  bool any = false;
  for (char ch : params_) {
    if (ch == ';') {
      params.push_back(0);
    } else if (ch >= '0' && ch <= '9') {
      // The cap keeps a long run of digits from overflowing, and still leaves room to add the
      // value to a row or column.
      params.back() = std::min(params.back() * 10 + (ch - '0'), 9999);
      any = true;
    }
  }
  // No digits and no semicolon means no parameters at all. ESC[;5H keeps its empty first one as 0,
  // which Param reads as row 1.
  if (!any && params.size() == 1) params.clear();
  const int n = Param(params, 0, 1);
  switch (final) {
    case 'A':
      // A cursor at or below the top margin stops at that margin; one already above the region may
      // go up to row 1. Moving down mirrors this.
      MoveTo(std::max(row_ - n, row_ >= top_ ? top_ : 1), col_);
      break;
    case 'B':
      MoveTo(std::min(row_ + n, row_ <= bottom_ ? bottom_ : rows_), col_);
      break;
    case 'C':
      MoveTo(row_, col_ + n);
      break;
    case 'D':
      MoveTo(row_, col_ - n);
      break;
    case 'E':
      MoveTo(row_ + n, 1);
      break;
    case 'F':
      MoveTo(row_ - n, 1);
      break;
    case 'G':
    case '`':
      MoveTo(row_, n);
      break;
    case 'd':
      MoveTo(n, col_);
      break;
    case 'H':
    case 'f':
      MoveTo(Param(params, 0, 1), Param(params, 1, 1));
      break;
    case 'J': {
      int mode = params.empty() ? 0 : params[0];
      if (mode == 0) {
        EraseCells(row_, col_, cols_);
        for (int row = row_ + 1; row <= rows_; ++row) EraseCells(row, 1, cols_);
      } else if (mode == 1) {
        for (int row = 1; row < row_; ++row) EraseCells(row, 1, cols_);
        EraseCells(row_, 1, col_);
      } else {
        for (int row = 1; row <= rows_; ++row) EraseCells(row, 1, cols_);
        if (flavor_ == Flavor::kAnsiBbs) MoveTo(1, 1);
      }
      break;
    }
    case 'K': {
      int mode = params.empty() ? 0 : params[0];
      if (mode == 0) EraseCells(row_, col_, cols_);
      if (mode == 1) EraseCells(row_, 1, col_);
      if (mode == 2) EraseCells(row_, 1, cols_);
      break;
    }
    case 'L':
      if (row_ >= top_ && row_ <= bottom_) ScrollDown(row_, bottom_, n);
      break;
    case 'M':
      if (row_ >= top_ && row_ <= bottom_) ScrollUp(row_, bottom_, n);
      break;
    case '@':
      // Goes from right to left so that each cell is copied before it is overwritten. Deleting,
      // below, goes the other way for the same reason.
      for (int col = cols_; col >= col_; --col) {
        cells_[Index(row_, col)] = col - n >= col_ ? At(row_, col - n) : Blank();
      }
      break;
    case 'P':
      for (int col = col_; col <= cols_; ++col) {
        cells_[Index(row_, col)] = col + n <= cols_ ? At(row_, col + n) : Blank();
      }
      break;
    case 'X':
      EraseCells(row_, col_, std::min(cols_, col_ + n - 1));
      break;
    case 'S':
      ScrollUp(top_, bottom_, n);
      break;
    case 'T':
      if (!privateMode) ScrollDown(top_, bottom_, n);
      break;
    case 'b':
      for (int i = 0; i < n; ++i) Put(last_);
      break;
    case 'm':
      if (!privateMode) Sgr(params);
      break;
    case 'r':
      if (privateMode) break;
      top_ = std::clamp(Param(params, 0, 1), 1, rows_);
      // Clamped against top_ so that the region has at least one row, even if the bottom asked for
      // is above the top.
      bottom_ = std::clamp(Param(params, 1, rows_), top_, rows_);
      MoveTo(1, 1);
      break;
    case 'h':
    case 'l':
      Mode(params, privateMode, final == 'h');
      break;
    case 's':
      // Shares its slot with ESC 7 but leaves the saved attributes alone.
      savedRow_ = row_, savedCol_ = col_;
      break;
    case 'u':
      MoveTo(savedRow_, savedCol_);
      break;
    default:
      break;  // reports, window operations and the like
  }
}

void AnsiTerminal::Sgr(const std::vector<int>& params) {
  if (params.empty()) {
    attr_ = Attr{};
    return;
  }
  for (size_t i = 0; i < params.size(); ++i) {
    int p = params[i];
    if (p == 0) {
      attr_ = Attr{};
    } else if (p == 1) {
      attr_.bold = true;
    } else if (p == 22) {
      attr_.bold = false;
    } else if (p == 5) {
      attr_.blink = true;
    } else if (p == 25) {
      attr_.blink = false;
    } else if (p == 7) {
      attr_.reverse = true;
    } else if (p == 27) {
      attr_.reverse = false;
    } else if (p >= 30 && p <= 37) {
      attr_.fg = p - 30;
    } else if (p == 39) {
      attr_.fg = -1;
    } else if (p >= 40 && p <= 47) {
      attr_.bg = p - 40;
    } else if (p == 49) {
      attr_.bg = -1;
    } else if (p >= 90 && p <= 97) {
      // The bright colours follow the eight normal ones: 91 gives 9.
      attr_.fg = p - 90 + 8;
    } else if (p >= 100 && p <= 107) {
      attr_.bg = p - 100 + 8;
    } else if ((p == 38 || p == 48) && i + 2 < params.size() && params[i + 1] == 5) {
      (p == 38 ? attr_.fg : attr_.bg) = params[i + 2];
      // Skips the 5 and the colour number, so that in 38;5;1 the 1 is not taken for bold.
      i += 2;
    } else if ((p == 38 || p == 48) && i + 1 < params.size() && params[i + 1] == 2) {
      i += 4;  // direct colour is not modelled
    }
  }
}

void AnsiTerminal::Mode(const std::vector<int>& params, bool privateMode, bool set) {
  if (!privateMode) return;
  for (int p : params) {
    if (p == 25) cursorVisible_ = set;
    if (p == 7) autoWrap_ = set;
    // Acts only on a real change. Entering twice would otherwise overwrite savedMain_ with the
    // alternate screen's cells.
    if ((p == 1049 || p == 47 || p == 1047) && set != altScreen_) {
      altScreen_ = set;
      if (set) {
        savedMain_ = cells_;
        std::fill(cells_.begin(), cells_.end(), Cell{});
      } else {
        // Must be taken before the main cells are put back, as ScreenText reads cells_.
        leftAltScreen_ = ScreenText();
        cells_ = savedMain_;
      }
    }
  }
}

void AnsiTerminal::Put(char32_t ch) {
  // The wrap waits for the next character. After 80 characters on an 80-column row the cursor is
  // still at column 80, so a CR LF that follows moves down one row, not two. With autowrap off,
  // further characters overwrite the last cell.
  if (wrapPending_ && autoWrap_) {
    col_ = 1;
    LineFeed();
  }
  wrapPending_ = false;
  cells_[Index(row_, col_)] = Cell{ch, attr_};
  last_ = ch;
  if (col_ == cols_) {
    wrapPending_ = true;
  } else {
    ++col_;
  }
}

void AnsiTerminal::LineFeed() {
  // Only the bottom margin scrolls. A cursor below the region moves down to the last row and then
  // stays there.
  if (row_ == bottom_) {
    ScrollUp(top_, bottom_, 1);
  } else if (row_ < rows_) {
    ++row_;
  }
}

void AnsiTerminal::ReverseIndex() {
  if (row_ == top_) {
    ScrollDown(top_, bottom_, 1);
  } else if (row_ > 1) {
    --row_;
  }
}

void AnsiTerminal::ScrollUp(int top, int bottom, int count) {
  count = std::min(count, bottom - top + 1);
  // Runs from the top down because each row is filled from one below it that must still be
  // unchanged; ScrollDown runs from the bottom up.
  for (int row = top; row <= bottom; ++row) {
    for (int col = 1; col <= cols_; ++col) {
      cells_[Index(row, col)] = row + count <= bottom ? At(row + count, col) : Blank();
    }
  }
}

void AnsiTerminal::ScrollDown(int top, int bottom, int count) {
  count = std::min(count, bottom - top + 1);
  for (int row = bottom; row >= top; --row) {
    for (int col = 1; col <= cols_; ++col) {
      cells_[Index(row, col)] = row - count >= top ? At(row - count, col) : Blank();
    }
  }
}

void AnsiTerminal::EraseCells(int row, int fromCol, int toCol) {
  // Clips the range to the row, so callers may pass columns beyond either edge.
  for (int col = std::max(fromCol, 1); col <= std::min(toCol, cols_); ++col) {
    cells_[Index(row, col)] = Blank();
  }
}

void AnsiTerminal::MoveTo(int row, int col) {
  // A wrap still pending would otherwise send the next character to the following row instead of
  // the place just chosen.
  wrapPending_ = false;
  row_ = std::clamp(row, 1, rows_);
  col_ = std::clamp(col, 1, cols_);
}

// An erased cell takes the current background, as on an xterm.
AnsiTerminal::Cell AnsiTerminal::Blank() const {
  Cell blank;
  blank.attr.bg = attr_.bg;
  blank.attr.reverse = attr_.reverse;
  return blank;
}

}  // namespace brim::test
