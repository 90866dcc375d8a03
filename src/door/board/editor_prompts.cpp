// The editor's two prompts on the notice line: the repeated question after the field was
// erased, and the save menu after Enter or the 76th character.

#include <algorithm>

#include "door/board/editor_layout.h"
#include "door/door.h"
#include "shared/cp437.h"
#include "shared/text.h"

namespace brim {

using namespace editor;

namespace {

constexpr const char* kAskAgainText = " Post a AutoMessage (Y/[N]) _";
constexpr const char* kSaveMenuText =
    " [S]ave (A)bort (C)ontinue (R)estart AutoMessage ([S]/A/C/R) _";

// The caller's bytes the save menu acts on: S, A, C, R (either case), Enter and ESC.
bool AnswersSaveMenu(char byte) {
  const char up = byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
  return up == 'S' || up == 'A' || up == 'C' || up == 'R' || byte == '\r' || byte == '\x1b';
}

}  // namespace

// The question on the notice line behind its mark, the cursor on its "_".
void Door::ShowEditorPrompt(const char* text) {
  SetColor(10);
  SetBackground(0);
  SendText(std::string(1, cp437::kSquareMark));
  SetColor(15);
  SendText(text);
  term_.cursorCol = Screen().Col() - 1;
  term_.cursorVisible = true;
  ClearToLineEnd();
  PlaceCursor();
}

Door::EditorPass Door::FromInput(const PassInput& input) {
  EditorPass pass{input.key};
  if (input.toBoard) {
    pass.leave = true;
    pass.next = Stage::Board;
  }
  return pass;
}

bool Door::LeftOnTimeOut(EditorPass& pass) {
  std::string timeOut = EditorTimeOut();
  if (timeOut.empty()) return false;
  board_.PendingCommand = timeOut;
  pass.leave = true;
  pass.next = Stage::EndPost;
  return true;
}

Door::EditorPass Door::EditorPromptPass(bool usedBeforeCheck, ActsOn answers) {
  BeginPass();
  EditorPass pass = FromInput(PollPrompt(answers));
  if (pass.leave) return pass;
  pass.counted = clock_.CountSecond(now_.second);
  if (pass.counted) {
    if (usedBeforeCheck) ++clock_.UsedSeconds;
    if (!LeftOnTimeOut(pass)) {
      if (!usedBeforeCheck) ++clock_.UsedSeconds;
      UpdateStatusBar();
      MinutesLeftNotice();
    }
  }
  clock_.FinishPass(now_.second, pass.counted);
  return pass;
}

Stage Door::AskAgain() {
  MinutesLeftNotice();
  clock_.IdleSeconds = 0;
  clock_.WarnStage = 0;
  UpdateStatusBar();
  CursorTo(kNoticeRow, 1, false);
  PurgeInput();
  ShowEditorPrompt(kAskAgainText);
  for (;;) {
    EditorPass pass = EditorPromptPass(true, AnswersYesNo);
    if (pass.leave) return pass.next;
    if (clock_.IdleSeconds == 10 && clock_.WarnStage == 0) {
      clock_.WarnStage = 1;
      SetColor(26);
      NoticeLine();
      SetColor(7);
      post_.warningShown = true;
      PlaceCursor();
    }
    Key key = Upper(pass.key);
    if (key == "\r" || key == "\x1b") key = "N";
    if (IsExtended(key, scan::kAltC)) return ChatFromEditor(3);
    if (key == "Y" || key == "N") {
      SetColor(7);
      SetBackground(0);
      Screen().ShowCursor(false);
      SendLine(key);
      Delay(1);
      Screen().ShowCursor(true);
      if (key == "Y") return EditPost();
      board_.PendingCommand = "~ABORTED~";
      return Stage::EndPost;
    }
    NextPass(pass.counted, kWakeAll);
  }
}

Stage Door::SaveMenu() {
  MinutesLeftNotice();
  clock_.IdleSeconds = 0;
  clock_.WarnStage = 0;
  CursorTo(kNoticeRow, 1, false);
  pendingText_.clear();  // the rest of a macro is dropped
  ShowEditorPrompt(kSaveMenuText);
  PurgeInput();
  for (;;) {
    EditorPass pass = EditorPromptPass(false, AnswersSaveMenu);
    if (pass.leave) return pass.next;
    if (clock_.IdleSeconds == 10 && clock_.WarnStage == 0) {
      TimeWarnings(false);
      SetColor(15);
      SetBackground(0);
    }
    Key key = Upper(pass.key);
    if (key == "\r") key = "S";
    if (key == "\x1b") key = "A";
    if (IsExtended(key, scan::kAltC)) return ChatFromEditor(4);
    if (key == "S" || key == "A" || key == "C" || key == "R") {
      SetColor(7);
      SetBackground(0);
      Screen().ShowCursor(false);
      SendLine(key);
      Delay(0.8);
      if (key == "S") return Stage::SavePost;
      if (key == "C") return ContinueTyping();
      if (key == "R") {
        ResetPost();
        return EditPost();
      }
      board_.PendingCommand = "~ABORTED~";
      return Stage::EndPost;
    }
    NextPass(pass.counted, kWakeAll);
  }
}

// The sysop breaks in; afterwards the editor is rebuilt with the text typed so far and goes
// on where chat began: 2 typing, 3 the repeated question, 4 the save menu.
Stage Door::ChatFromEditor(int chatReturn) {
  post_.ChatReturn = chatReturn;
  return Stage::Chat;
}

// "C": back to typing; a full field first gives up its 76th character.
Stage Door::ContinueTyping() {
  TimeWarnings(true);
  CursorTo(kFieldRow, std::min(post_.PostLength + 1, kMaxPostLength), true);
  ResetColors();
  if (post_.PostLength == kMaxPostLength) {
    SendText(" ");
    post_.backspace = true;
    AcceptKey("");
  }
  return Stage::Typing;
}

}  // namespace brim
