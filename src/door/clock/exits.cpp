// The two ways a visit ends: EndSession with its end word and exit wait, and CarrierLost.

#include "door/door.h"
#include "shared/cp437.h"
#include "shared/text.h"

namespace brim {

namespace {

struct EndWord {
  const char* state;
  int color;
  const char* word;
};

constexpr EndWord kEndWords[] = {
    {"DONE", 26, "Saved"},           {"ABORTED", 28, "Aborted"},
    {"TIMEOUT", 28, "Time Expired"}, {"INACT", 28, "Inactive Timeout"},
    {"PAUSE", 10, "Pause"},
};

}  // namespace

Stage Door::EndSession() {
  clock_.WarnStage = 0;
  Screen().ShowCursor(false);
  PurgeInput();
  const EndWord* end = nullptr;
  for (const auto& candidate : kEndWords) {
    if (Upper(board_.EndState) == candidate.state) end = &candidate;
  }
  if (end) SetColor(end->color);
  if (Screen().Col() != 1) SendLine("");
  StoreCursor(false);
  PlaceCursor();
  SetBackground(0);
  if (Screen().Row() == board_.BottomRow) {
    Screen().SetScrollRegion(1, board_.BottomRow - 1);
    Screen().ScrollRegionUp();
    Screen().MoveTo(board_.BottomRow - 1, 1);
  }
  SendText(std::string(1, cp437::kSquareMark) + " ");
  if (end) {
    SetColor(15);
    SendText(std::string(end->word) + ".");
  } else {
    SendText(".");
  }
  clock_.WaitLimit = settings_.QuickMode ? 0 : 2;
  SetColor(7);
  ResetIdleClock();
  Screen().SetScrollRegion(1, board_.BottomRow);
  Screen().MoveToColumn(1);
  Screen().ShowCursor(false);
  return Stage::ExitWait;
}

Stage Door::ExitWait() {
  // The colours the caller's terminal is left in go out before the wait, not after it: the
  // caller gets the same bytes, and a line that stays a moment after its last write (a pty,
  // whose BBS may stop reading when the door exits) has had that moment by the wait's end.
  SetColor(7);
  SetBackground(0);
  do {
    BeginPass();
    if (HandleSysopKeys(platform_.Keys().ReadKey())) return Stage::Board;
    bool counted = clock_.CountSecond(now_.second);
    if (counted) {
      ++clock_.UsedSeconds;
      UpdateStatusBar();
    }
    clock_.FinishPass(now_.second, counted);
    if (clock_.IdleUp()) break;
    NextPass(counted, kWakeKeys);
  } while (true);
  ResetPost();
  PurgeInput();
  ClosePort();
  return Stage::Exit;
}

Stage Door::CarrierLost() {
  SetCarrierEvents(false);
  hungUp_ = true;
  Sound& sound = platform_.Speaker();
  sound.Tone(3000, 0.1);
  Screen().SetColors(31, 4);
  sound.Tone(4100, 0.1);
  const std::string message = "   Loss of Carrier has been detected.   ";
  Screen().MoveTo(2, (80 - static_cast<int>(message.size())) / 2);
  Screen().WriteLine(message);
  // QuickExit
  term_.cursorRow = 1;
  term_.cursorCol = 1;
  term_.cursorVisible = false;
  PlaceCursor();
  Screen().SetColors(7, 0);
  ClosePort();
  // The pause lets a sysop read the message; with no one to see it, the node is free at once.
  if (platform_.ConsoleSeen()) Delay(5);
  return Stage::Exit;
}

}  // namespace brim
