// The sysop's two bottom rows: the status bar, the editor's bar and the macro bar, and the
// editor's macro list on rows 14-22. Local screen only; the caller never sees them.

#include <algorithm>

#include "door/door.h"
#include "shared/cp437.h"
#include "shared/product.h"
#include "shared/text.h"

namespace brim {

namespace {

constexpr int kGrey = 7;
constexpr int kBlack = 0;
constexpr int kMacroTop = 14, kMacroBottom = 22;
// The memory field's redraw writes " (Mem" and the figure so that ")" ends in column 60; a
// figure of more than 9 characters (8 digits and the sign's blank) would overwrite the version.
constexpr int64_t kMostMemoryShown = 99999999;

std::string Counter(int seconds) {
  return RightAligned(IntegerText(seconds), 6) + " ";
}

}  // namespace

std::string Door::MemoryFigure() {
  return NumberText(
      static_cast<double>(std::clamp<int64_t>(platform_.FreeMemory(), 0, kMostMemoryShown)));
}

void Door::UpdateStatusBar() {
  LocalScreen& screen = Screen();
  const int row = screen.Row(), col = screen.Col();
  const int bottom = board_.BottomRow;
  screen.SetColors(kBlack, kGrey);
  int secsColor = kBlack;
  if (clock_.AllowedSeconds - clock_.UsedSeconds < 1) {
    secsColor = 16;
    clock_.UsedSeconds = clock_.AllowedSeconds;
  }
  clock_.UsedSeconds = std::max(clock_.UsedSeconds, 0);
  clock_.AllowedSeconds = std::clamp(clock_.AllowedSeconds, 0, 999999);
  if (bar_.BarMode != 0) DrawStatusBar();
  const bool fields = settings_.MacroBarOn != "ON";
  if (fields && bar_.MemoryDirty) {
    bar_.MemoryDirty = false;
    std::string figure = MemoryFigure();
    screen.MoveTo(bottom, 55 - static_cast<int>(figure.size()));
    screen.Write(" (Mem" + figure + ")");
  }
  if (fields && bar_.FieldsDirty) {
    screen.ShowCursor(false);
    screen.MoveTo(bottom, 45);
    std::string length = IntegerText(post_.PostLength);
    screen.Write(length.size() < 2 ? "0" + length : length);
    screen.MoveTo(bottom, 60);
    screen.Write(std::string(1, bar_.lastKey));
  }
  screen.SetForeground(secsColor);
  screen.MoveTo(bottom, 74);
  screen.Write(Counter(clock_.UsedSeconds));
  screen.SetForeground(kBlack);
  if (fields && bar_.FieldsDirty) {
    bar_.FieldsDirty = false;
    std::string scanner = Right(post_.ScanText, 10);
    scanner.resize(10, '-');
    screen.MoveTo(bottom + 1, 51);
    screen.Write(scanner);
  }
  screen.SetForeground(secsColor);
  screen.MoveTo(bottom + 1, 74);
  screen.Write(Counter(clock_.AllowedSeconds - clock_.UsedSeconds));
  screen.SetColors(15, 1);
  term_.currentForeground = 15;
  term_.currentBackground = 1;
  screen.MoveTo(row, col);
  screen.ShowCursor(term_.cursorVisible);
  PublishConsoleStatus();
}

// Writes the bar's pieces in its colours: black on grey, with "UNKNOWN" and an exhausted time
// blinking.
class BarPainter {
 public:
  BarPainter(LocalScreen& screen, bool timeGone)
      : screen_(screen), secsColor_(timeGone ? 16 : kBlack) {}

  void Write(const std::string& text) { screen_.Write(text); }
  void To(int col) {
    screen_.TabTo(col);
    screen_.MoveToColumn(col);
  }
  // A separator and a label, from the given column.
  void Field(int col, const std::string& text) {
    To(col);
    screen_.Write(" " + kBar + " " + text);
  }
  void Counter(std::string_view label, int seconds) {
    Field(61, std::string(label));
    screen_.SetForeground(secsColor_);
    screen_.Write(brim::Counter(seconds));
    screen_.SetForeground(kBlack);
  }
  void Unknown() {
    screen_.SetForeground(16);
    screen_.Write("UNKNOWN");
    screen_.SetForeground(kBlack);
  }
  // The session mode in brackets, ending at column 60.
  void Mode(const std::string& sessionMode) {
    std::string text = "(" + sessionMode + ")";
    To(61 - static_cast<int>(text.size()));
    screen_.Write(text);
  }
  void BackOne() { screen_.MoveToColumn(screen_.Col() - 1); }

  const std::string kBar = std::string(1, cp437::kLightVertical);

 private:
  LocalScreen& screen_;
  int secsColor_;
};

void Door::DrawStatusBar() {
  LocalScreen& screen = Screen();
  const int b = bar_.BarMode;
  if (b == 3 && board_.ScreenMode == 2 && bar_.LowerArea != "ON") ShowMacroList();
  if (b == 2 && board_.ScreenMode == 2 && bar_.LowerArea != "BLANK") BlankMacroArea();
  screen.SetColors(kBlack, kGrey);
  BarPainter paint(screen, clock_.AllowedSeconds - clock_.UsedSeconds < 1);
  screen.MoveTo(board_.BottomRow, 1);
  DrawBarUpperRow(paint, b);
  paint.Counter("Secs Used:", clock_.UsedSeconds);
  screen.MoveTo(board_.BottomRow + 1, 1);
  DrawBarLowerRow(paint, b);
  paint.Counter("Secs Left:", clock_.AllowedSeconds - clock_.UsedSeconds);
  // The editor's fields show their values at once, not the layout's placeholders.
  if (b == 2) bar_.FieldsDirty = true;
  bar_.BarMode = 0;
}

void Door::DrawBarUpperRow(BarPainter& paint, int mode) {
  if (mode == 3) {
    paint.Write("  F10 = Add 60 Seconds   " + paint.kBar + " F12 = Kill ALL Posted Messages");
    return;
  }
  // A first name without a last name is not shortened: cut the piece where the next one
  // starts, so a long name never wraps into the second row and scrolls the screen.
  paint.Write(Left(" User: " + caller_.FirstName + " " + caller_.LastName, 29));
  if (caller_.FirstName.empty() && caller_.LastName.empty()) {
    paint.BackOne();
    paint.Unknown();
  }
  if (mode == 2) {
    paint.Field(30, "Msg Length: 00   Last Key: -");
    return;
  }
  std::string figure = MemoryFigure();
  paint.Field(30, std::string(kProductName) + " " + kVersionText +
                      Repeat(' ', 10 - static_cast<int>(figure.size())) + "(Mem" + figure + ")");
}

void Door::DrawBarLowerRow(BarPainter& paint, int mode) {
  if (mode == 3) {
    paint.Write("  F11 = Kill User's Time " + paint.kBar);
    paint.Field(25, "[HOME] = Status Bar     ");
    paint.Mode(caller_.SessionMode);
    return;
  }
  paint.Write(" Access Level: ");
  if (caller_.AccessLevel.empty()) {
    paint.Unknown();
  } else {
    paint.Write(caller_.AccessLevel);
  }
  if (mode == 2) {
    paint.Field(30, "Primary Scanner:  ---------- ");
    return;
  }
  paint.Field(30, "[HOME] = Sysop Keys ");
  paint.Mode(caller_.SessionMode);
}

void Door::ShowMacroList() {
  LocalScreen& screen = Screen();
  bool any = std::any_of(settings_.MacroTexts.begin() + 1, settings_.MacroTexts.end(),
                         [](const std::string& text) { return !text.empty(); });
  if (any) {
    bar_.LowerArea = "ON";
    for (int key = 1; key <= 9; ++key) {
      const std::string& text = settings_.MacroTexts[key];
      screen.SetColors(text.empty() ? 8 : kBlack, kGrey);
      screen.MoveTo(kMacroTop + key - 1, 1);
      std::string row = (text.empty() ? " - F" : " > F") + IntegerText(key) + " = " + text;
      row.resize(LocalScreen::kCols, ' ');
      screen.Write(row);
    }
  }
  screen.SetColors(15, 1);
}

void Door::BlankMacroArea() {
  LocalScreen& screen = Screen();
  bar_.LowerArea = "BLANK";
  screen.SetColors(15, 0);
  for (int row = kMacroTop; row <= kMacroBottom; ++row) {
    screen.MoveTo(row, 1);
    screen.Write(std::string(LocalScreen::kCols, ' '));
  }
}

}  // namespace brim
