// The AutoMessage editor: its screen, the start of typing and the typing loop. Each typed
// character is echoed and also kept folded in ScanText, one for one, for the filter.

#include "door/board/editor_layout.h"
#include "door/door.h"
#include "shared/text.h"

namespace brim {

using namespace editor;

namespace {

// The caller's bytes the typing loop acts on, as HandleTypedKey takes them: the printable ones
// the field accepts ("^" never is), TAB, backspace, Enter and ESC. The rest change nothing.
bool EditorTakes(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  return (code >= 32 && code <= 125 && byte != '^') || byte == kTab || byte == kBackspace ||
         byte == kEnter || byte == kEscape;
}

}  // namespace

Stage Door::EditorScreen() {
  SetColor(15);
  SetBackground(0);
  ClearScreen("\x1b[2J");
  term_.cursorVisible = false;
  Screen().ShowCursor(false);
  board_.ScreenMode = 2;
  bar_.BarMode = settings_.MacroBarOn == "ON" ? 3 : 2;
  UpdateStatusBar();
  DrawScreenHeader();
  DrawLine();
  ShowCategoryLabels();
  post_.HitCategory = 0;
  CursorTo(kLastPostedRow, 1, false);
  SetColor(15);
  SendText("Last AutoMessage Posted");
  SetColor(7);
  SendLine(":");
  DrawLine();
  ShowLastPosted();
  return EditPost();
}

// "No Cussing", "No Name Calling", ... over the separator, for the categories scanned.
void Door::ShowCategoryLabels() {
  int col = kFirstLabelColumn;
  for (int k = 1; k <= kBuiltInCategories; ++k) {
    if (settings_.ScanOff[k]) continue;
    post_.labelColumns[k] = col;
    SetColor(filter_.CategoryColors[k]);
    CursorTo(kLabelRow, col, false);
    SendText("No " + filter_.CategoryNames[k]);
    col += static_cast<int>(filter_.CategoryNames[k].size()) + 6;
  }
}

// The newest AutoMessage of the board's display, for reference.
void Door::ShowLastPosted() {
  if (store_.BoardCount == -1 || !board_.AnyShown) {
    ShowNoMessages();
    return;
  }
  const std::string& newest = store_.BoardLines[store_.BoardCount];
  if (newest.empty()) return;  // the board removed it as invalid
  if (auto record = AutoMessageStore::ParseBoardRecord(newest, now_.date.year)) {
    ShowBoardRecord(*record);
  } else {
    store_.RemoveBoardLine(store_.BoardCount);
  }
}

Stage Door::EditPost() {
  BeginPass();
  ResetIdleClock();
  clock_.WarnStage = 0;
  MinutesLeftNotice();
  PurgeInput();
  SendLine("");
  pendingText_.clear();
  clock_.WaitLimit = kEditorWaitLimit;
  post_.PostLength = 0;
  CursorTo(kNoticeRow, 1, false);
  TimeWarnings(true);
  if (settings_.MacroBarOn == "ON") ShowMacroList();
  ResetColors();
  CursorTo(kFieldRow, 1, true);
  ClearToLineEnd();
  CursorTo(kFieldRow, 1, true);
  if (!post_.PostText.empty()) {
    // The editor is being rebuilt: the text typed so far comes back.
    SendText(post_.PostText);
    post_.PostLength = static_cast<int>(post_.PostText.size());
    CursorTo(kFieldRow, post_.PostLength + 1, true);
  }
  if (post_.ChatReturn == 3 || post_.ChatReturn == 4) {
    Stage next = post_.ChatReturn == 3 ? Stage::AskAgain : Stage::SaveMenu;
    post_.ChatReturn = 0;
    return next;
  }
  return Stage::Typing;
}

Stage Door::TypingLoop() {
  for (;;) {
    board_.PendingCommand.clear();
    if (post_.PostLength >= kMaxPostLength) return Stage::SaveMenu;
    EditorPass pass;
    // "^" is never accepted, typed or from a macro.
    while (pass.key.empty() || pass.key == "^") {
      pass = TypingPass();
      if (pass.leave) return pass.next;
      if (pass.key.empty()) NextPass(pass.counted, kWakeAll);
    }
    Stage next = HandleTypedKey(pass.key);
    if (next != Stage::Typing) return next;
  }
}

// One pass of the typing loop: a macro character, a local key or a caller's byte, then the
// editor's second: its time-outs, the bar, the used time, the minutes left and the warnings.
Door::EditorPass Door::TypingPass() {
  BeginPass();
  EditorPass pass = FromInput(PollTyping(true, EditorTakes));
  if (pass.leave) return pass;
  pass.counted = clock_.CountSecond(now_.second);
  if (pass.counted) {
    if (!LeftOnTimeOut(pass)) {
      UpdateStatusBar();
      ResetColors();
      ++clock_.UsedSeconds;
      MinutesLeftNotice();
    }
  }
  if (!pass.leave) IdleWarnings();
  clock_.FinishPass(now_.second, pass.counted);
  return pass;
}

Stage Door::HandleTypedKey(const Key& key) {
  if (int macro = MacroKeyNumber(key)) {
    pendingText_ = settings_.MacroTexts[macro];
    return Stage::Typing;
  }
  if (IsExtended(key, scan::kLeft)) return EraseLastChar(key);
  if (IsExtended(key, scan::kAltC)) return ChatFromEditor(2);
  if (key.size() != 1) return Stage::Typing;  // other extended keys are ignored
  const auto code = static_cast<unsigned char>(key[0]);
  if (code >= 32 && code <= 125) {
    ResetColors();
    SendText(key);
    AcceptKey(key);
    return Stage::Typing;
  }
  switch (key[0]) {
    case kTab:
      pendingText_ = "     ";
      return Stage::Typing;
    case kBackspace:
      return EraseLastChar(key);
    case kEnter:
      board_.PendingCommand = post_.PostLength == 0 ? "~ABORTED~" : "~E~";
      return post_.PostLength == 0 ? Stage::EndPost : Stage::SaveMenu;
    case kEscape:
      board_.PendingCommand = "~ESC~";
      return Stage::EndPost;
    default:
      return Stage::Typing;  // "~", codes 126 and above, other control codes
  }
}

Stage Door::EraseLastChar(const Key& key) {
  if (post_.PostLength == 0) {
    board_.PendingCommand.clear();
    return Stage::AskAgain;
  }
  ResetColors();
  if (post_.PostLength == 1) {
    post_.PostText.clear();
    post_.ScanText.clear();
    CursorTo(kFieldRow, 1, true);
    SendText(" ");
    CursorTo(kFieldRow, 1, true);
  } else {
    if (term_.RemoteOutput) SendString("\x1b[1D");
    Screen().MoveTo(kFieldRow, post_.PostLength);
    SendText(" ");
  }
  post_.backspace = true;
  AcceptKey(key);
  return Stage::Typing;
}

void Door::AcceptKey(const Key& key) {
  clock_.IdleSeconds = 0;
  clock_.WarnStage = 0;
  if (!post_.backspace) ++post_.PostLength;
  if (post_.warningShown) TimeWarnings(true);
  if (post_.backspace) {
    const size_t kept = static_cast<size_t>(post_.PostLength - 1);
    post_.PostText = Left(post_.PostText, kept);
    post_.ScanText = Left(post_.ScanText, kept);
    post_.backspace = false;
    --post_.PostLength;
    CursorTo(kFieldRow, post_.PostLength + 1, true);
  } else {
    post_.PostText += key;
    post_.ScanText += FoldChar(key[0]);
    bar_.lastKey = key[0];
  }
  bar_.FieldsDirty = true;
}

}  // namespace brim
