// The board: header, Topic, the newest AutoMessages and the question " Post a AutoMessage".

#include <optional>

#include "door/door.h"
#include "shared/activity_log.h"
#include "shared/cp437.h"
#include "shared/product.h"
#include "shared/store_log.h"
#include "shared/text.h"

namespace brim {

// Runs again whenever a stage returns Stage::Board, as chat and EndPost do. An EndState set before
// that, such as "ABORTED" after a filter hit, still gets the board drawn once more and then ends
// the visit without the question.
Stage Door::ShowBoard() {
  BeginPass();
  if (!settings_.DetailSwitch.empty()) caller_.DetailLevel = settings_.DetailSwitch;
  Screen().SetColors(7, 0);
  ClearScreen("\x1b[40m\x1b[2J\x1b[0;1m");
  board_.BottomRow = FindBottomRow();
  Screen().MoveTo(1, 1);
  Screen().ShowCursor(false);
  // The time limit is set up on the first drawing only; coming back from chat or the editor must
  // not start it again.
  if (firstBoard_) {
    firstBoard_ = false;
    clock_.InitTimeLimit(caller_.MinutesLeft, settings_.MaxTime);
  }
  board_.ScreenMode = 1;
  ResetPost();
  bar_.BarMode = settings_.MacroBarOn == "ON" ? 3 : 1;
  UpdateStatusBar();
  // Must come before ListBoardRecords, so that the list is loaded after a deletion.
  RunSysopCommand();
  ResetPost();
  DrawScreenHeader();
  DrawLine();
  Screen().SetScrollRegion(1, board_.BottomRow - 1);
  Screen().MoveTo(3, 1);
  Screen().ShowCursor(false);
  if (!settings_.Topic.empty()) {
    SetColor(13);
    SendText("Topic");
    SetColor(5);
    SendText(": ");
    SetColor(13);
    SendLine(settings_.Topic);
    DrawLine();
  }
  ListBoardRecords();
  if (!board_.AnyShown) ShowNoMessages();
  // A level equal to the minimum passes: with MinAccessLevel 20, a remote caller at 19 gets no
  // question and one at 20 does.
  bool lowAccess = !IsLocal() && ValueOf(caller_.AccessLevel) < settings_.MinAccessLevel;
  // Replaces an EndState set earlier.
  if (lowAccess || NoAnsi()) board_.EndState = "PAUSE";
  if (!board_.EndState.empty()) return Stage::EndSession;
  return PostPrompt();
}

// The store's records, read through an outage of the folder; a failure to read it is the
// error trap's, and the caller is told why the board stays empty.
void Door::ListBoardRecords() {
  board_.AnyShown = false;
  try {
    bool any = false;
    // The result leaves the lambda through the captured variable; false returns with AnyShown
    // still false, and ShowBoard then prints the empty-board text.
    ThroughOutage([&](bool) { any = store_.LoadBoardLines(); });
    if (!any) return;
    store_.FirstShown = FirstShownLine(store_.BoardCount, boardShowCount_);
    for (int i = store_.FirstShown; i <= store_.BoardCount; ++i) {
      auto record = AutoMessageStore::ParseBoardRecord(store_.BoardLines[i], now_.date.year);
      if (record) {
        ShowBoardRecord(*record);
      } else {
        // ShowLastPosted takes an empty newest line as one removed here.
        ThroughOutage([&](bool) { store_.RemoveBoardLine(i); });
      }
    }
  } catch (const FileError&) {
    SetColor(12);
    SendLine("Sorry, the AutoMessages cannot be read just now.");
    throw;
  }
}

// Only the two deletions are carried out and cleared here. Other values, such as the editor's
// "~ABORTED~", stay until the typing loop clears them.
void Door::RunSysopCommand() {
  if (board_.PendingCommand.empty()) return;
  ThroughOutage([&](bool) { EnsureActivityLog(options_.dir, now_); });
  bool all = board_.PendingCommand == "~DELETE~";
  bool oldest = board_.PendingCommand == "~DELETEONE~";
  if (all || oldest) {
    LoggedChange deletion =
        DeletionChange(store_, options_.dir, now_, all ? Deletion::kAll : Deletion::kOldest);
    TryLogged(deletion, "a deletion");
    // Left in place, the command would delete again at the next drawing of the board.
    board_.PendingCommand.clear();
  }
}

void Door::ShowNoMessages() {
  SetColor(7);
  SendText(kNoMessagesText);
  // Goes to the local screen alone; the caller is not sent the file's name.
  Screen().Write(" (Brimquil.Dat)");
  SendLine("");
  DrawLine();
}

// Also draws the editor's "Last AutoMessage Posted". AnonymousMode hides poster and date in the
// display only; the record still holds them.
void Door::ShowBoardRecord(const BoardRecord& record) {
  board_.AnyShown = true;
  if (!settings_.AnonymousMode) {
    SetColor(15);
    SetBackground(0);
    SendText("Posted By");
    SetColor(7);
    SendText(": ");
    SetColor(14);
    SendText(Left(record.Poster, 40));
    SetColor(15);
    SendText(" on ");
    SetColor(10);
    ShowPostDate(record.PostDate, DateStyle::Long);
    SetColor(11);
  } else {
    SetColor(15);
  }
  SendLine(record.Text);
  DrawLine();
}

void Door::DrawScreenHeader() {
  ApplyQuickLineRule();
  SetColor(15);
  SetBackground(0);
  SendText(std::string(kProductName) + " v" + kVersionText + kCreditText);
  auto divider = [this] {
    if (NoAnsi()) {
      SendText(" --- ");
      return;
    }
    // A blank, three rule characters and a blank take five columns, the same as the plain " --- ".
    const std::string rule(1, cp437::kLightHorizontal);
    SetColor(LineColor(3));
    SendText(" " + rule);
    SetColor(LineColor(4));
    SendText(rule);
    SetColor(LineColor(3));
    SendText(rule + " ");
  };
  divider();
  SetColor(15);
  ShowPostDate("", DateStyle::No);
  divider();
  SendLine("");
}

Stage Door::PostPrompt() {
  SetColor(10);
  SetBackground(0);
  SendText(std::string(1, cp437::kSquareMark));
  SetColor(15);
  SendText(" Post a AutoMessage (Y/[N]) _");
  const int promptRow = Screen().Row();
  // The cursor stands one past the text: the mark and 29 characters fill columns 1 to 30, so Col()
  // is 31 and the underscore is at 30.
  const int underscoreCol = Screen().Col() - 1;
  term_.cursorRow = promptRow;
  term_.cursorCol = underscoreCol;
  term_.cursorVisible = true;
  Screen().SetScrollRegion(1, board_.BottomRow);
  PlaceCursor();
  clock_.WarnStage = 0;
  clock_.WaitLimit = 30;
  BeginPass();
  ResetIdleClock();
  for (;;) {
    BeginPass();
    PassInput input = PollPrompt(AnswersYesNo);
    if (input.toBoard) return Stage::Board;
    bool counted = PromptClockTick();
    if (counted) SetBackground(0);
    // Many passes can fall within the tenth second; WarnStage lets the blink start once.
    if (clock_.IdleSeconds == 10 && clock_.WarnStage == 0) {
      clock_.WarnStage = 1;
      BlinkQuestionMark(promptRow, underscoreCol);
    }
    bool timeUp = clock_.TimeUp();
    // Tested before the key is answered, so a key read in the pass that runs out is dropped. If
    // both limits are reached, "TIMEOUT" wins over "INACT".
    if (timeUp || clock_.IdleUp()) {
      SetColor(7);
      SetBackground(0);
      SendLine("N");
      board_.EndState = timeUp ? "TIMEOUT" : "INACT";
      return Stage::EndSession;
    }
    clock_.FinishPass(now_.second, counted);
    if (std::optional<Stage> next = AnswerQuestion(input.key)) return *next;
    NextPass(counted, kWakeAll);
  }
}

// Ten idle seconds: the question's mark blinks, and the cursor goes back to the underscore.
void Door::BlinkQuestionMark(int row, int underscoreCol) {
  // The mark's own colour 10 plus 16, which makes it blink.
  SetColor(26);
  term_.cursorRow = row;
  term_.cursorCol = 1;
  PlaceCursor();
  SendText(std::string(1, cp437::kSquareMark));
  term_.cursorCol = underscoreCol;
  PlaceCursor();
  SetColor(15);
}

// "Y" opens the editor; "N", ESC and Enter end the visit; Alt-C opens chat. Any other key is
// ignored and the question waits on.
std::optional<Stage> Door::AnswerQuestion(const Key& typed) {
  Key key = Upper(typed);
  if (key == "\x1b" || key == "\r") key = "N";
  if (IsExtended(key, scan::kAltC)) {
    // SysopChat returns to the editor for values above 1, so 1 brings the caller back to the
    // board.
    post_.ChatReturn = 1;
    return Stage::Chat;
  }
  if (key != "Y" && key != "N") return std::nullopt;
  Screen().ShowCursor(false);
  SetColor(7);
  SetBackground(0);
  SendLine(key);
  if (key == "Y") {
    Delay(1);
    return Stage::Editor;
  }
  board_.EndState = "ABORTED";
  return Stage::EndSession;
}

}  // namespace brim
