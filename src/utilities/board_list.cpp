// The listing of the Topic and the stored AutoMessages, the main menu and the way out.

#include "shared/cp437.h"
#include "shared/store.h"
#include "shared/text.h"
#include "utilities/check_record.h"
#include "utilities/store_edits.h"
#include "utilities/utilities.h"
#include "utilities/viewer_files.h"

namespace brim {

namespace {

// Records the table lists; a longer store is cut to its newest this many.
constexpr size_t kListLimit = 9;
// Both limits count from the drawing of the menu; their difference is the 30 seconds the warning
// names, so change them and its text together.
constexpr MonoMs kMenuWarningMs = 90 * 1000;
constexpr MonoMs kMenuQuitMs = 120 * 1000;

const std::string kVertical(1, cp437::kLightVertical);

}  // namespace

UtilStep Utilities::ReturnToBoard() {
  // Clearing everything matters because ShowBoardList appends to validPrompt and validNumbers:
  // digits of an earlier listing would otherwise stay in them.
  state_ = UtilState{};
  ThroughOutage([&](bool) { state_.config = ReadConfigFile(dir_); });
  return UtilStep::Board;
}

UtilStep Utilities::ShowBoardList() {
  LocalScreen& screen = Screen();
  const bool firstPass = firstPass_;
  firstPass_ = false;
  const std::filesystem::path store = dir_ / kStoreFileName;
  std::vector<std::string> records;
  bool cut = false;
  ThroughOutage([&](bool) {
    records.clear();
    if (!ProbeFile(dir_, store)) return;
    // One record more than the table holds is enough to tell that the store is too long: ten lines
    // read mean a cut to nine.
    records = ReadLines(store, kListLimit + 1);
    if (records.size() > kListLimit) {
      KeepNewestStoreLines(dir_, kListLimit);
      cut = true;
    }
  });
  // The records in hand were read before the cut, so they are dropped and the next pass reads the
  // shortened store with a fresh state.
  if (cut) return UtilStep::ReturnToBoard;
  if (!records.empty()) Seed();
  if (firstPass) DrawRule();
  WaitSeconds(0.3);
  DrawListHeader();
  DrawTableHead();

  const int year = Now().date.year;
  size_t removed = 0;
  for (size_t number = 0; number < records.size(); ++number) {
    std::optional<ListedRecord> record = CheckRecord(records[number], year);
    if (!record) {
      ThroughOutage([&](bool) { RemoveStoreLine(dir_, records[number], number - removed); });
      // The slot is emptied but kept, so that a number in the table remains the index into
      // boardRecords; with 1 invalid out of three the table shows 0 and 2, and validPrompt is
      // "0/2".
      records[number].clear();
      ++removed;
      continue;
    }
    ShowRecordRow(static_cast<int>(number), *record);
    const char digit = static_cast<char>('0' + number);
    if (!state_.validPrompt.empty()) state_.validPrompt += "/";
    state_.validPrompt += digit;
    state_.validNumbers += digit;
  }
  state_.boardRecords = std::move(records);
  DrawRule();
  OverwriteRuleJoints(cp437::kLightUpHorizontal);
  // MainMenu draws from this row down, so it can redraw itself without touching the table.
  state_.menuRow = screen.Row();
  return UtilStep::Menu;
}

void Utilities::DrawListHeader() {
  LocalScreen& screen = Screen();
  const int c3 = state_.config.lineColors[2], c4 = state_.config.lineColors[3];
  const std::string dash(1, cp437::kLightHorizontal);
  screen.SetColors(15, 0);
  screen.Clear();
  Put(15, std::string(kTitle) + " v" + kVersion);
  Put(c3, " " + dash);
  Put(c4, dash);
  Put(c3, dash + " ");
  screen.SetForeground(15);
  ShowDate("", DateStyle::No);
  DrawRule();
  if (!state_.config.topic.empty()) {
    Put(13, "Topic");
    Put(5, ": ");
    Put(13, state_.config.topic);
    screen.NewLine();
    DrawRule();
  }
}

void Utilities::DrawTableHead() {
  const int c3 = state_.config.lineColors[2];
  OverwriteRuleJoints(cp437::kLightDownHorizontal);
  Put(13, "# ");
  Put(c3, kVertical);
  Put(14, " User      ");
  Put(c3, kVertical);
  Put(10, " Date     ");
  Put(c3, kVertical);
  Put(15, " AutoMessage");
  ClearLineRest();
  DrawRule();
  OverwriteRuleJoints(cp437::kLightCross);
}

// Puts the joint on the rule just drawn, where the table's columns meet it.
void Utilities::OverwriteRuleJoints(char joint) {
  LocalScreen& screen = Screen();
  // DrawRule has to leave the cursor on the line just below its rule, since the joints go one row
  // up.
  const int row = screen.Row() - 1;
  screen.SetForeground(state_.config.lineColors[2]);
  // These are the columns of the vertical bars: DrawTableHead's labels fill 1 to 2, 4 to 14 and 16
  // to 25, and ShowRecordRow tabs to 15 and 26. A change to one needs the others.
  for (int col : {3, 15, 26}) {
    screen.MoveTo(row, col);
    screen.Write(std::string(1, joint));
  }
  screen.NewLine();
}

void Utilities::ShowRecordRow(int number, const ListedRecord& record) {
  LocalScreen& screen = Screen();
  const int c3 = state_.config.lineColors[2];
  screen.SetBackground(0);
  Put(13, std::to_string(number));
  Put(c3, " " + kVertical + " ");
  Put(14, record.name);
  screen.TabTo(15);
  Put(c3, kVertical + " ");
  screen.SetForeground(10);
  ShowDate(record.date, DateStyle::Min);
  screen.TabTo(26);
  Put(c3, kVertical + " ");
  Put(11, record.message);
  if (record.cut) {
    Put(3, "...");
    screen.NewLine();
  } else {
    ClearLineRest();
  }
}

UtilStep Utilities::MainMenu() {
  LocalScreen& screen = Screen();
  // Taken before the drawing, so the time spent on the menu and on looking for the viewers' files
  // counts towards the timeout.
  const MonoMs drawn = Now().mono;
  screen.MoveTo(state_.menuRow, 1);
  ClearBelow();
  screen.MoveTo(state_.menuRow, 1);
  screen.SetColors(15, 0);
  // Goes before the prompt, because ViewerEntry sets viewerAvailable here, and both the prompt and
  // WaitMenuKey read it. With viewers 1 and 3 at hand the prompt ends in "M/R/1/3/[Q]) _".
  DrawMenuRows();
  DrawRule();
  std::string prompt = "Your Choice (A/C/D/E/M/R/";
  for (int viewer = 1; viewer <= 3; ++viewer) {
    if (state_.viewerAvailable[static_cast<size_t>(viewer - 1)]) {
      prompt += std::to_string(viewer) + "/";
    }
  }
  ShowNote(prompt + "[Q]) _");
  // One column back from the end of the prompt, so the cursor waits on the underscore.
  const int row = screen.Row(), col = screen.Col() - 1;
  ClearLineRest();
  screen.MoveTo(row, col);

  const Key key = WaitMenuKey(drawn);
  const char choice = key[0];
  screen.SetForeground(7);
  switch (choice) {
    case 'A':
      screen.Write("A");
      return UtilStep::Add;
    case 'C':
      return UtilStep::Configure;
    case 'D':
      DrawRule();
      return UtilStep::Delete;
    case 'E':
      DrawRule();
      return UtilStep::Edit;
    case 'M':
      DrawRule();
      return UtilStep::MassKill;
    case 'R':
      screen.Write("R");
      DrawRule();
      screen.ShowCursor(false);
      return UtilStep::Random;
    case '1':
    case '2':
    case '3':
      state_.viewer = choice - '0';
      return UtilStep::View;
    default:
      return UtilStep::Quit;
  }
}

void Utilities::DrawMenuRows() {
  LocalScreen& screen = Screen();
  MenuKey("A", "dd a New AutoMessage");
  screen.TabTo(54);
  MenuKey("Q", "uit Brimquill Utils");
  screen.NewLine();
  MenuKey("C", "onfigure Brimquill");
  screen.TabTo(54);
  ViewerEntry(1);
  screen.NewLine();
  MenuKey("D", "elete a AutoMessage");
  screen.TabTo(27);
  MenuKey("M", "ass Kill AutoMessages");
  screen.TabTo(54);
  ViewerEntry(2);
  screen.NewLine();
  MenuKey("E", "dit a AutoMessage");
  screen.TabTo(27);
  MenuKey("R", "andomized AutoMessage");
  screen.TabTo(54);
  ViewerEntry(3);
  screen.NewLine();
}

void Utilities::ViewerEntry(int viewer) {
  const ViewerFile& file = kViewerFiles[static_cast<size_t>(viewer - 1)];
  const std::string digit = std::to_string(viewer);
  bool available = false;
  // Looked up anew at each drawing, so a viewer's file that appeared or went in the meantime
  // changes the menu the next time it is drawn.
  ThroughOutage([&](bool) { available = ProbeFile(dir_, dir_ / file.name); });
  state_.viewerAvailable[static_cast<size_t>(viewer - 1)] = available;
  if (available) {
    MenuKey(digit, file.entry);
  } else {
    Put(8, "(" + digit + ")" + file.entry);
  }
}

// The menu's key, upper-cased: one of its letters, an available viewer's digit, or "Q" after
// Escape, Enter or two minutes without a key. Other keys are ignored.
Key Utilities::WaitMenuKey(MonoMs drawn) {
  LocalScreen& screen = Screen();
  bool warned = false;
  for (;;) {
    // Counted from the drawing, not from the last key, so ignored keys put off neither the warning
    // nor the end.
    const MonoMs idle = Now().mono - drawn;
    if (idle > kMenuWarningMs && !warned) {
      // The warning goes to row 25, so the cursor and the colour of the prompt are kept and put
      // back.
      const int row = screen.Row(), col = screen.Col(), color = screen.Foreground();
      screen.MoveTo(25, 1);
      Put(12, std::string(1, cp437::kSquareMark));
      Put(15, " Inactive Timeout in 30 Seconds.");
      screen.SetForeground(color);
      screen.MoveTo(row, col);
      warned = true;
    }
    if (idle > kMenuQuitMs) return "Q";
    const Key key = platform_.Keys().ReadKey();
    if (key.size() == 1) {
      const char ch = Upper(key)[0];
      if (ch == kEscape || ch == kEnter) return "Q";
      if (std::string_view("ACDEMRQ").find(ch) != std::string_view::npos) return Key(1, ch);
      if (ch >= '1' && ch <= '3' && state_.viewerAvailable[static_cast<size_t>(ch - '1')]) {
        return Key(1, ch);
      }
    }
    if (!key.empty()) continue;  // an ignored key: look again before waiting
    // The extra millisecond is needed because the tests above ask for more than the limit: waking
    // at 90000 would find nothing to do, 90001 shows the warning.
    WaitUntil(drawn + (warned ? kMenuQuitMs : kMenuWarningMs) + 1, kWakeKeys);
  }
}

UtilStep Utilities::Quit() {
  LocalScreen& screen = Screen();
  screen.ShowCursor(false);
  EndLineIfNeeded();
  screen.SetColors(28, 0);
  screen.Write(std::string(1, cp437::kSquareMark));
  Put(15, std::string(" Exiting ") + kTitle + " v" + kVersion);
  screen.NewLine();
  ClearLineRest();
  screen.SetForeground(7);
  ThroughOutage([&](bool) { ProbeFile(dir_, dir_ / kStoreFileName); });
  platform_.Wait(Now().mono, kWakeNever);  // shows the last screen
  return UtilStep::Exit;
}

}  // namespace brim
