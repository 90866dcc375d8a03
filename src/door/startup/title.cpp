// The title on both screens.

#include "door/door.h"
#include "door/startup/title_art.h"
#include "shared/cp437.h"
#include "shared/product.h"

namespace brim {

namespace {

constexpr const char* kLineEnd = "\r\n";
// The bottom rule fills 78 cells when the version text has three characters: 69 + 2 for " v" + 3 +
// 1 blank + 3. A longer text pushes its end to the right.
constexpr int kRuleWidth = 78, kRuleBeforeVersion = 69, kRuleAfterVersion = 3;

std::string Rule(int width) {
  return std::string(width, cp437::kDoubleHorizontal);
}

}  // namespace

void Door::ShowLocalTitle() {
  LocalScreen& screen = Screen();
  const int c1 = LineColor(1), c2 = LineColor(2), c3 = LineColor(3);
  const int rowColors[] = {c1, c1, c2, c3, c3};
  for (int row = 1; row <= 5; ++row) {
    screen.SetForeground(rowColors[row - 1]);
    if (settings_.TitleFont == 1) {
      screen.TabTo(LineTitleColumn(row));
      screen.WriteLine(LineTitleRow(row));
      continue;
    }
    const std::string cells = BlockTitleRow(row);
    if (row != 3) {
      screen.WriteLine(cells);
      continue;
    }
    // The accent's cell counts from 1 and substr from 0: cell 32 leaves 31 cells before it, then
    // cells 32 and 33 take c3.
    const size_t accent = kTitleAccentCell - 1;
    screen.Write(cells.substr(0, accent));
    screen.SetForeground(c3);
    screen.Write(cells.substr(accent, 2));
    screen.SetForeground(c2);
    screen.WriteLine(cells.substr(accent + 2));
  }
}

// Each colour change needs its own send, so rows are grouped by colour. The line font returns
// early, without rules and with the version on its fifth row.
void Door::SendRemoteTitle() {
  const int c1 = LineColor(1), c2 = LineColor(2), c3 = LineColor(3), c4 = LineColor(4);
  auto row = [&](int r) { return BlockTitleRow(r); };
  if (settings_.TitleFont == 1) {
    auto lineRow = [&](int r) {
      // Five steps right start rows 1-3 in column 6, and four blanks start rows 4-5 in column 5.
      return (r <= 3 ? std::string("\x1b[5C") : std::string(4, ' ')) + LineTitleRow(r);
    };
    SetColor(c1);
    SendString(lineRow(1) + kLineEnd + lineRow(2) + kLineEnd);
    SetColor(c2);
    SendString(lineRow(3) + kLineEnd);
    SetColor(c3);
    SendString(lineRow(4) + kLineEnd + lineRow(5) + " ");
    SetColor(c2);
    SendString(" v");
    SetColor(c1);
    SendString(kVersionText);
    SetColor(c4);
    SendString(std::string("\x1b[0m") + kLineEnd);
    return;
  }
  SetBackground(0);
  SetColor(c4);
  SendString(Rule(kRuleWidth) + kLineEnd);
  SetColor(c1);
  SendString(WithCursorSkips(row(1)) + kLineEnd + WithCursorSkips(row(2)) + kLineEnd);
  const std::string third = row(3);
  const size_t accent = kTitleAccentCell - 1;
  SetColor(c2);
  SendString(WithCursorSkips(third.substr(0, accent)));
  SetColor(c3);
  // Cells 32 to 36 go out in c3, as they are; the local screen colours only two.
  SendString(third.substr(accent, 5));
  SetColor(c2);
  SendString(WithCursorSkips(third.substr(accent + 5)) + kLineEnd);
  SetColor(c3);
  SendString(WithCursorSkips(row(4)) + kLineEnd + WithCursorSkips(row(5)) + kLineEnd);
  SetColor(c4);
  SendString(Rule(kRuleBeforeVersion));
  SetColor(c2);
  SendString(" v");
  SetColor(c1);
  SendString(kVersionText);
  SetColor(c4);
  // The reset drops the colours set so far, so colour 15 is set after it.
  SendString(" " + Rule(kRuleAfterVersion) + "\x1b[0m" + kLineEnd);
  SetColor(15);
}

}  // namespace brim
