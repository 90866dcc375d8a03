// Sysop chat: the sysop breaks in at a prompt and both sides type into one scrolling area.
// The visit's clock is frozen meanwhile; the interrupted screen is drawn again afterwards.

#include <cmath>

#include "door/door.h"
#include "shared/cp437.h"
#include "shared/filter_words.h"

namespace brim {

namespace {

constexpr int kWrapColumn = 74;  // a blank beyond this column ends the line instead

// The caller's bytes chat acts on: the printable ones it shows, backspace, Enter and TAB. The
// caller's ESC is one of the others: only the sysop ends chat.
bool ChatTakes(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  return (code >= 32 && code <= 125) || byte == kBackspace || byte == kEnter || byte == kTab;
}

}  // namespace

int Door::ChatColor(int index) const {
  return static_cast<int>(std::nearbyint(settings_.ChatColors[index]));
}

Stage Door::SysopChat() {
  StartChat();
  chatColor_ = ChatColor(1);
  lineTyped_ = false;
  for (;;) {
    BeginPass();
    Key key;
    Key local = platform_.Keys().ReadKey();
    if (!local.empty()) {
      key = local;
      chatColor_ = ChatColor(1);
    }
    if (!pendingText_.empty()) key = Key(1, TakeFirstChar());
    if (key == "\x1b" || IsExtended(key, scan::kAltC)) break;
    if (key.empty()) {
      key = TakeCallerBytes(ChatTakes);
      if (unansweredBytes_) {
        key.clear();  // they change nothing, not even the colour
      } else if (!key.empty()) {
        chatColor_ = ChatColor(2);
      }
    }
    if (!key.empty()) ChatKey(key);
    NextPass(false, kWakeAll);
  }
  Screen().SetScrollRegion(1, board_.BottomRow);
  return post_.ChatReturn > 1 ? Stage::Editor : Stage::Board;
}

void Door::StartChat() {
  LocalScreen& screen = Screen();
  if (screen.Col() != 1) SendLine("");
  clock_.LastMinutesShown = -1;
  StoreCursor(term_.cursorVisible);
  if (post_.ChatReturn > 1 && screen.Row() < 14) {
    BlankMacroArea();
    term_.cursorRow = 14;
    term_.cursorCol = 1;
    PlaceCursor();
  }
  if (term_.cursorRow == board_.BottomRow) {
    screen.SetScrollRegion(1, board_.BottomRow - 1);
    screen.ScrollRegionUp();
  }
  term_.cursorCol = 1;
  term_.cursorRow = screen.Row();
  clock_.WarnStage = 0;
  pendingText_.clear();
  bar_.BarMode = 1;
  UpdateStatusBar();
  screen.SetColors(0, 7);
  PurgeInput();
  for (int row : {board_.BottomRow, board_.BottomRow + 1}) {
    screen.MoveTo(row, 75);
    screen.Write("FROZE");
  }
  term_.cursorRow = std::min(term_.cursorRow, board_.BottomRow - 1);
  screen.SetScrollRegion(1, board_.BottomRow - 1);
  term_.cursorVisible = true;
  PlaceCursor();
  SetColor(28);
  SetBackground(0);
  SendText(std::string(1, cp437::kSquareMark));
  SetColor(15);
  SendText(settings_.ChatMessage.empty() ? std::string(" SysOp Breaking in for Chat...")
                                         : " " + settings_.ChatMessage);
  ClearToLineEnd();
}

void Door::ChatKey(const Key& key) {
  LocalScreen& screen = Screen();
  if (term_.currentForeground != chatColor_) SetColor(chatColor_);
  const char ch = key.size() == 1 ? key[0] : '\0';
  const bool single = key.size() == 1;
  if (single && ch == kBackspace && screen.Col() > 1) {
    int column = screen.Col() - 1;
    SendString("\x1b[1D");
    screen.MoveToColumn(column);
    SendText(" ");
    SendString("\x1b[1D");
    screen.MoveToColumn(column);
  }
  if ((single && ch == kEnter) || screen.Col() == LocalScreen::kCols) {
    if (screen.Col() == 1) lineTyped_ = false;
    SendLine("");
    if (IsLocal() && lineTyped_) {
      lineTyped_ = false;
      SetColor(ChatColor(2));
      SendLine(kChatReplies[1 + static_cast<int>(Rnd() * 5)]);  // the built-in table, from 1
      SetColor(ChatColor(1));
    }
  }
  auto code = static_cast<unsigned char>(ch);
  if (single && code >= 32 && code <= 125) {
    lineTyped_ = true;
    if (ch == ' ' && screen.Col() > kWrapColumn) {
      SendLine("");
    } else {
      SendText(key);
    }
  }
  if (single && ch == kTab) pendingText_ = "     ";
  if (int macro = MacroKeyNumber(key)) pendingText_ = settings_.MacroTexts[macro];
}

}  // namespace brim
