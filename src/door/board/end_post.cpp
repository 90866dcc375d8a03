// The end of a post that is not saved: a give-up, a time-out or a filter hit. " Aborted."
// stays for the closing wait, then the board follows; after a hit the board ends the visit.

#include "door/board/editor_layout.h"
#include "door/door.h"
#include "shared/cp437.h"
#include "shared/text.h"

namespace brim {

using namespace editor;

Stage Door::EndPost() {
  MinutesLeftNotice();
  clock_.WarnStage = 0;
  term_.cursorVisible = false;
  Screen().ShowCursor(false);
  UpdateStatusBar();
  SetBackground(0);
  const bool hit = post_.HitCategory != 0;
  const bool forSysop = board_.PendingCommand == "~SM~";
  if (hit) ShowFilterHit();
  if (forSysop) SaveMessageForSysop();
  ShowAborted(hit);
  clock_.WaitLimit = settings_.QuickMode ? 0 : 2;
  if (forSysop) {
    clock_.WaitLimit = kTurnedDownWait;
    board_.EndState = "ABORTED";
  }
  BeginPass();
  ResetIdleClock();
  PurgeInput();
  if (ClosingWait()) return Stage::Board;
  ResetPost();
  return Stage::Board;
}

// " Aborted." on the notice line, and the post in light red on blue in its field.
void Door::ShowAborted(bool hit) {
  SetColor(28);
  SetBackground(0);
  CursorTo(kNoticeRow, 1, false);
  SendText(std::string(1, cp437::kSquareMark));
  SetColor(15);
  SendText(" Aborted.");
  if (hit) {
    SetColor(14);
    SendText(" [Delaying]");
  }
  // The notice line held a longer text (the scan's dots, the sysop notice): clear its rest.
  ClearToLineEnd();
  CursorTo(kFieldRow, 1, false);
  SetColor(12);
  SetBackground(1);
  SendLine(post_.PostText);
  SetColor(7);
  SetBackground(0);
}

// The category's label blinks and the word found is underlined.
void Door::ShowFilterHit() {
  const int k = post_.HitCategory;
  if (k >= 1 && k <= kBuiltInCategories && post_.labelColumns[k] > 0) {
    SetColor(filter_.CategoryColors[k] + 16);
    CursorTo(kLabelRow, post_.labelColumns[k], false);
    SendText("No " + filter_.CategoryNames[k]);
  }
  CursorTo(kUnderlineRow, post_.hitStart, false);
  SetColor(13);
  SetBackground(0);
  SendText(Repeat(cp437::kLightHorizontal, post_.hitLength));
}

bool Door::ClosingWait() {
  for (;;) {
    BeginPass();
    if (HandleSysopKeys(platform_.Keys().ReadKey())) return true;
    bool counted = clock_.CountSecond(now_.second);
    if (counted) {
      ++clock_.UsedSeconds;
      UpdateStatusBar();
      MinutesLeftNotice();
    }
    clock_.FinishPass(now_.second, counted);
    if (clock_.IdleUp()) return false;
    NextPass(counted, kWakeKeys);
  }
}

}  // namespace brim
