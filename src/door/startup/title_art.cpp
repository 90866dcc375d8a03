// The letter shapes of the title. The rows are kept with stand-ins for the block and line
// characters, so they can be read here: '#' an upper half block, ',' a lower half block,
// '!' a light vertical line.

#include "door/startup/title_art.h"

#include <algorithm>
#include <cassert>

#include "shared/cp437.h"
#include "shared/text.h"

namespace brim {

namespace {

// Cell positions count: the two ',' of row 3 must stay at index 31 and 32, where both title
// routines cut the row by kTitleAccentCell.
constexpr std::array<std::string_view, 5> kBlockRows{
    "#######                                        #      #",
    "#     # ######  ### ##     ##       #######    #      # ### #      #       ###",
    "######  #     #  #  # #   # #  ,,   #     #    #      #  #  #      #     ##",
    "#     # ######   #  #  # #  #       #   # #    #      #  #  #      #     #",
    "####### #     # ### #   #   #       ########   ######## ### ###### ######",
};

// A doubled backslash is one cell on the screen, so the columns line up there and not here.
constexpr std::array<std::string_view, 5> kLineRows{
    "._____.  ._____.  ._. ._.   ._. ._____.  ._.  ._. ._. ._.  ._.",
    "! ___ \\  ! ___ \\  ! ! !  \\ /  ! ! .__. ! ! !  ! ! ! ! ! !  ! !",
    "!    _/  !    _/  ! ! ! . | . ! ! !  ! ! ! !  ! ! ! ! ! !  ! !",
    "! !__\\ \\ ! !\\ \\   ! ! ! !\\|/! ! ! !__!\\  ! !__! ! ! ! ! !_ ! !_",
    "!______/ !_! \\__\\ !_! !_! | !_! \\______\\ \\______/ !_! !__! !__!",
};

// A move over 5 columns takes 4 bytes (escape, bracket, digit, C), so 5 blanks are the shortest
// run where it saves any.
constexpr size_t kShortestSkip = 5, kLongestSkip = 40;

std::string Cells(std::string_view row) {
  std::string cells(row);
  for (char& ch : cells) {
    if (ch == '#') ch = cp437::kUpperHalfBlock;
    if (ch == ',') ch = cp437::kLowerHalfBlock;
    if (ch == '!') ch = cp437::kLightVertical;
  }
  return cells;
}

}  // namespace

std::string BlockTitleRow(int row) {
  // The assert is gone in a build with NDEBUG, so callers must keep to 1-5 themselves.
  assert(row >= 1 && row <= 5);
  return Cells(kBlockRows[row - 1]);
}

std::string LineTitleRow(int row) {
  assert(row >= 1 && row <= 5);
  return Cells(kLineRows[row - 1]);
}

int LineTitleColumn(int row) {
  return row <= 3 ? 8 : 7;
}

std::string WithCursorSkips(std::string_view cells) {
  std::string out;
  size_t i = 0;
  while (i < cells.size()) {
    if (cells[i] != ' ') {
      out += cells[i++];
      continue;
    }
    size_t run = 0;
    while (i + run < cells.size() && cells[i + run] == ' ') ++run;
    i += run;
    // A run of 43 blanks becomes one move over 40 and 3 blanks, as the rest is too short for a
    // move. A move leaves the cells it crosses as they are, so the screen under them must already
    // be clear.
    while (run >= kShortestSkip) {
      const size_t skip = std::min(run, kLongestSkip);
      out += "\x1b[" + IntegerText(static_cast<long long>(skip)) + "C";
      run -= skip;
    }
    out.append(run, ' ');
  }
  return out;
}

}  // namespace brim
