// The output layer: text, colours and cursor for both screens, the separator line and the
// local-only start-up notes. The caller always gets a piece before the local screen does.

#include <cmath>

#include "door/door.h"
#include "door/line/color_sequence.h"
#include "platform/console/banner_sweep.h"
#include "shared/cp437.h"
#include "shared/dates.h"
#include "shared/text.h"

namespace brim {

void Door::SendText(std::string_view text) {
  if (term_.RemoteOutput) SendString(text);
  Screen().Write(text);
}

void Door::SendLine(std::string_view text) {
  if (term_.RemoteOutput) SendString(std::string(text) + "\r\n");
  Screen().WriteLine(text);
}

void Door::SetColor(int color) {
  if (NoAnsi()) {
    Screen().SetColors(7, 0);
    return;
  }
  term_.currentForeground = color;
  Screen().SetForeground(color);
  if (!term_.RemoteOutput) {
    term_.resetSent = false;
    return;
  }
  SendString(ColorSequence(term_, color));
}

void Door::SetBackground(int color) {
  if (NoAnsi()) {
    Screen().SetColors(7, 0);
    return;
  }
  term_.currentBackground = color;
  Screen().SetBackground(color);
  if (term_.RemoteOutput) SendString(color == 1 ? "\x1b[44m" : "\x1b[40m");
}

void Door::PlaceCursor() {
  if (NoAnsi()) return;
  Screen().MoveTo(term_.cursorRow, term_.cursorCol);
  Screen().ShowCursor(term_.cursorVisible);
  if (term_.RemoteOutput) {
    SendString("\x1b[" + IntegerText(term_.cursorRow) + ";" + IntegerText(term_.cursorCol) + "H");
  }
}

void Door::StoreCursor(bool visible) {
  term_.cursorRow = Screen().Row();
  term_.cursorCol = Screen().Col();
  term_.cursorVisible = visible;
}

void Door::ClearScreen(std::string_view ansiClear) {
  Screen().Clear();
  // Straight to the link: it goes out before RemoteOutput is on, and is dropped in LOCAL mode.
  SendString(caller_.GraphicsMode == "1" ? std::string(ansiClear) : std::string("\f"));
}

void Door::ResetColors() {
  if (term_.currentForeground != 15) SetColor(15);
  if (term_.currentBackground != 1) SetBackground(1);
}

void Door::ClearToLineEnd() {
  Screen().ShowCursor(false);
  int col = Screen().Col();
  if (col < 76) SendLine(std::string(77 - col, ' '));
  Screen().ShowCursor(true);
}

void Door::NoticeLine() {
  Screen().MoveTo(10, 1);
  if (term_.RemoteOutput) SendString("\x1b[10;1H");
  SetBackground(0);
  SendText(std::string(1, cp437::kSquareMark));
  SetColor(15);
}

int Door::LineColor(int index) const {
  return static_cast<int>(std::nearbyint(settings_.LineColors[index]));
}

void Door::DrawLine() {
  const std::string_view detail = caller_.DetailLevel;
  if (NoAnsi()) {
    SendLine(std::string(76, '-'));
    return;
  }
  if (detail == "0") {
    SetColor(LineColor(3));
    SendLine(std::string(76, cp437::kLightHorizontal));
    SetColor(15);
    return;
  }
  if (detail == "1") {
    SetBackground(0);
    for (int i = 1; i <= 3; ++i) {
      SetColor(LineColor(i));
      SendText(std::string(1, cp437::kLightHorizontal));
    }
    SendText(std::string(70, cp437::kLightHorizontal));
    for (int i = 3; i >= 1; --i) {
      SetColor(LineColor(i));
      SendText(std::string(1, cp437::kLightHorizontal));
    }
    SendLine("");
    return;
  }
  if (detail == "2") {
    pieceCount_ = 35;
    pieceLength_ = 2;
  } else {
    pieceCount_ = 70;
    pieceLength_ = 1;
  }
  DrawLineParts();
}

void Door::DrawLineParts() {
  SetBackground(0);
  for (int i = 1; i <= 3; ++i) {
    SetColor(LineColor(i));
    SendText(std::string(1, cp437::kLightHorizontal));
  }
  if (pieceCount_ == 0) {
    pieceCount_ = 70;
    pieceLength_ = 1;
  }
  if (!NoAnsi()) SendString("\x1b[0;34m");
  const std::string piece(pieceLength_, cp437::kLightHorizontal);
  int previous = 0;
  for (int n = 0; n < pieceCount_; ++n) {
    int r = static_cast<int>(Rnd() * 2) + 1;
    int color = r == 2 ? LineColor(3) : LineColor(4);
    if (color != previous) SetColor(color);
    previous = color;
    SendText(piece);
  }
  for (int i = 3; i >= 1; --i) {
    SetColor(LineColor(i));
    SendText(std::string(1, cp437::kLightHorizontal));
  }
  SendLine("");
}

void Door::ApplyQuickLineRule() {
  if (settings_.LineColors[3] == settings_.LineColors[4] && caller_.DetailLevel == "3") {
    caller_.DetailLevel = "1";
  }
  if (settings_.LineColors[1] == settings_.LineColors[2] && caller_.DetailLevel == "1") {
    caller_.DetailLevel = "0";
  }
}

void Door::ShowPostDate(std::string_view fileDate, DateStyle style) {
  std::string date = fileDate.empty() ? FileDate(now_.date) : std::string(fileDate);
  if (style == DateStyle::Long) {
    SendLine(PostDateLong(date));
  } else {
    SendText(PostDateShort(date));
  }
}

void Door::LocalNote(std::string_view text) {
  Screen().SetColors(10, 0);
  Screen().Write(std::string(1, cp437::kSquareMark));
  Screen().SetForeground(15);
  Screen().Write(text);
}

void Door::LocalSearchNote(std::string_view text) {
  Screen().SetForeground(14);
  Screen().Write(std::string(1, cp437::kSquareMark));
  Screen().SetForeground(15);
  Screen().Write(" Searching for... ");
  Screen().SetForeground(10);
  Screen().Write(text);
}

void Door::LocalField(std::string_view label, std::string_view value) {
  Screen().SetForeground(15);
  Screen().MoveToColumn(5);
  std::string padded(label);
  if (padded.size() < 15) padded.append(15 - padded.size(), '.');
  Screen().Write(padded);
  Screen().SetForeground(14);
  if (!value.starts_with(' ')) Screen().Write(" ");
  Screen().WriteLine(value);
  Screen().SetForeground(15);
}

void Door::LocalSwitchTag(std::string_view name) {
  Screen().SetForeground(8);
  std::string tag = "(/" + std::string(name) + ")";
  Screen().MoveToColumn(77 - static_cast<int>(tag.size()));
  Screen().WriteLine(tag);
}

int Door::FindBottomRow() {
  return brim::FindBottomRow(Screen());
}

}  // namespace brim
