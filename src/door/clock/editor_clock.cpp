// The editor's side of the clock: its time-outs, the idle warnings on the notice line and the
// minutes-left line above it.

#include <algorithm>

#include "door/board/editor_layout.h"
#include "door/door.h"
#include "shared/cp437.h"
#include "shared/text.h"

namespace brim {

using namespace editor;

// PlaceCursor works from TerminalState, so the fields are set before the call.
void Door::CursorTo(int row, int col, bool visible) {
  term_.cursorRow = row;
  term_.cursorCol = col;
  term_.cursorVisible = visible;
  PlaceCursor();
}

std::string Door::EditorTimeOut() const {
  const bool time = clock_.TimeUp(), idle = clock_.IdleUp();
  // Both limits are tested first, or the time word would hide the idle one.
  if (time && idle) return "~OTX2~";
  if (time) return "~OT~";
  if (idle) return "~INACT~";
  return "";
}

// WarnStage lets each warning out once, though several passes may see the same idle second. Each
// step needs the one before: at 40 seconds with the stage still 0, nothing is shown.
void Door::TimeWarnings(bool firstNotice) {
  const int row = Screen().Row(), col = Screen().Col();
  const bool visible = term_.cursorVisible;
  const int idle = clock_.IdleSeconds;
  int& stage = clock_.WarnStage;
  if (firstNotice) {
    post_.warningShown = false;
    SetColor(10);
    NoticeLine();
    SendText(" Write your AutoMessage.");
    ClearToLineEnd();
  } else if (idle == 10 && stage == 0) {
    stage = 1;
    SetColor(26);
    NoticeLine();
  } else if (idle == 40 && stage == 1) {
    stage = 2;
    SetColor(26);
    NoticeLine();
    SendText(" Write your AutoMessage NOW!!");
    ClearToLineEnd();
  } else if (idle == 50 && stage == 2) {
    stage = 3;
    SetColor(26);
    NoticeLine();
    SetColor(31);
    SendText(" WRITE YOUR AUTOMESSAGE NOW!!");
    ClearToLineEnd();
  } else {
    // Nothing was written, so the cursor needs no restoring.
    return;
  }
  if (!firstNotice) post_.warningShown = true;
  CursorTo(row, col, visible);
  ResetColors();
}

// These conditions repeat those in TimeWarnings, so both must change together.
void Door::IdleWarnings() {
  const int idle = clock_.IdleSeconds, stage = clock_.WarnStage;
  if ((idle == 10 && stage == 0) || (idle == 40 && stage == 1) || (idle == 50 && stage == 2)) {
    TimeWarnings(false);
  }
}

void Door::MinutesLeftNotice() {
  // Whole minutes, rounded down: 119 seconds left show 1.
  const int minutes = std::max(0, (clock_.AllowedSeconds - clock_.UsedSeconds) / 60);
  // Other screen modes return before the figure is recorded, so a changed one is still due in mode
  // 2.
  if (minutes == clock_.LastMinutesShown || board_.ScreenMode != 2) return;
  clock_.LastMinutesShown = minutes;
  const int row = Screen().Row(), col = Screen().Col();
  const bool visible = term_.cursorVisible;
  CursorTo(kMinutesRow, 1, visible);
  SetColor(10);
  SetBackground(0);
  SendText(std::string(1, cp437::kSquareMark));
  SetColor(14);
  SendText(NumberText(minutes));
  SetColor(15);
  // The trailing blanks cover what a longer line leaves, as when 10 falls to 9.
  SendText(std::string(" Minute") + (minutes > 1 ? "s" : "") + " to type your AutoMessage.     ");
  CursorTo(row, col, visible);
  ResetColors();
}

}  // namespace brim
