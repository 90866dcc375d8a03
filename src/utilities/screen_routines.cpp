// The small routines every screen of the utilities is built from.

#include <algorithm>
#include <cmath>

#include "shared/cp437.h"
#include "shared/dates.h"
#include "shared/text.h"
#include "utilities/utilities.h"

namespace brim {

namespace {

// A start past the end gives an empty string, where substr alone would throw.
std::string Mid(std::string_view text, size_t start, size_t count) {
  return start < text.size() ? std::string(text.substr(start, count)) : std::string();
}

const std::string kDash(1, cp437::kLightHorizontal);

}  // namespace

// Draws 76 cells: three at each end in mirrored colors and 70 between them. Where the third and
// fourth colors differ, each middle cell takes one of the two at random.
void Utilities::DrawRule() {
  LocalScreen& screen = Screen();
  screen.SetBackground(0);
  EndLineIfNeeded();
  const auto& c = state_.config.lineColors;
  if (c[0] == c[1] && c[1] == c[2] && c[2] == c[3]) {
    Put(c[0], std::string(76, cp437::kLightHorizontal));
  } else {
    Put(c[0], kDash);
    Put(c[1], kDash);
    Put(c[2], kDash);
    if (c[2] == c[3]) {
      Put(c[2], std::string(70, cp437::kLightHorizontal));
    } else {
      for (int i = 0; i < 70; ++i) {
        int draw = static_cast<int>(Rnd() * 2) + 1;
        Put(draw == 2 ? c[2] : c[3], kDash);
      }
    }
    Put(c[2], kDash);
    Put(c[1], kDash);
    Put(c[0], kDash);
  }
  // Fills columns 77 to 80, so nothing older shows beside the rule.
  screen.Write("    ");
  screen.NewLine();
}

void Utilities::MenuKey(std::string_view key, std::string_view text) {
  Put(7, "(");
  Put(14, key);
  Put(7, ")");
  Put(15, text);
}

void Utilities::ShowNote(std::string_view text) {
  EndLineIfNeeded();
  Put(10, std::string(1, cp437::kSquareMark) + " ");
  Put(15, text);
}

void Utilities::ShowSearching(std::string_view fileName) {
  Put(14, std::string(1, cp437::kSquareMark));
  Put(15, " Searching for...");
  Put(10, " " + std::string(fileName));
}

// Waits until the time is up or a key is pressed, and that key is used up. The deadline is set 10
// ms early, so 0.5 s waits 490 ms.
void Utilities::WaitSeconds(double seconds) {
  MonoMs deadline = Now().mono + std::llround(seconds * 1000) - 10;
  for (;;) {
    if (Now().mono >= deadline) return;
    if (!platform_.Keys().ReadKey().empty()) return;
    WaitUntil(deadline, kWakeKeys);
  }
}

// Blanks up to column 75 and moves to the next line: from column 70 that is six blanks. It leaves
// the cursor visible, whatever it was before.
void Utilities::ClearLineRest() {
  LocalScreen& screen = Screen();
  screen.ShowCursor(false);
  int blanks = 76 - screen.Col();
  if (blanks > 0) screen.Write(std::string(static_cast<size_t>(blanks), ' '));
  screen.NewLine();
  screen.ShowCursor(true);
}

// Blanks whole rows from the cursor's row through 22, including text left of the cursor, and ends
// at the start of row 23. From row 23 on it does nothing and the cursor stays put.
void Utilities::ClearBelow() {
  LocalScreen& screen = Screen();
  int row = screen.Row();
  if (row >= 23) return;
  for (int r = row; r <= 22; ++r) {
    screen.MoveTo(r, 1);
    screen.Write(std::string(80, ' '));
  }
  screen.MoveTo(23, 1);
}

// Cuts the date by position: month in the first two characters, day in the fourth and fifth, year
// in the last four. An empty date means today. Min leaves the cursor on the line, while the other
// styles end it.
void Utilities::ShowDate(std::string_view date, DateStyle style) {
  LocalScreen& screen = Screen();
  const std::string text = date.empty() ? FileDate(Now().date) : std::string(date);
  // Numbers are read from the original text, because the lettered copy has its zeros replaced.
  const int month = WholeValue(ValueOf(Mid(text, 0, 2)));
  const std::string lettered = ZerosAsO(text);
  std::string monthPart = Mid(lettered, 0, 2);
  if (!monthPart.empty() && monthPart[0] == 'O') monthPart[0] = ' ';
  const std::string dayPart = Mid(lettered, 3, 2);
  const std::string yearPart = Right(lettered, 4);
  switch (style) {
    case DateStyle::Min:
      screen.Write(monthPart + "." + dayPart + "." + Right(yearPart, 2));
      break;
    case DateStyle::No:
      screen.Write(Left(MonthName(month), 3) + "." + dayPart + "." + Right(yearPart, 2));
      screen.NewLine();
      break;
    case DateStyle::Long: {
      const long long day = WholeValue(ValueOf(Mid(text, 3, 2)));
      screen.Write(MonthName(month) + " " + IntegerText(day) + ", " + yearPart);
      int blanks = 81 - screen.Col();
      if (blanks > 0) screen.Write(std::string(static_cast<size_t>(blanks), ' '));
      screen.NewLine();
      break;
    }
  }
}

// Returns the typed text, or the default if nothing was typed. Enter and Escape both finish and
// keep what is there, and filling the field finishes too, so a one-character prompt answers at the
// first accepted key.
std::string Utilities::LineInput(int maxLength, std::string_view prompt,
                                 std::string_view defaultText) {
  LocalScreen& screen = Screen();
  const size_t limit = static_cast<size_t>(std::clamp(maxLength, 1, 76));
  screen.ShowCursor(true);
  screen.SetColors(10, 0);
  EndLineIfNeeded();
  if (!prompt.empty()) {
    Put(15, prompt);
    Put(7, " >> ");
  } else {
    Put(15, "Message to be displayed:");
    screen.Write(std::string(static_cast<size_t>(77 - screen.Col()), ' '));
    screen.NewLine();
  }
  // Backspace works out its column from this start plus the length of the text, which holds
  // because each accepted character fills one cell.
  fieldRow_ = screen.Row();
  fieldCol_ = screen.Col();
  screen.SetColors(15, 1);
  screen.Write(std::string(limit, ' '));
  screen.MoveTo(fieldRow_, fieldCol_);

  std::string result;
  for (;;) {
    Key key = WaitKey();
    if (key.size() != 1) continue;  // extended keys
    const char ch = key[0];
    if (ch == kEnter || ch == kEscape) break;
    if (ch == kBackspace) {
      if (!result.empty()) {
        result.pop_back();
        screen.MoveTo(fieldRow_, fieldCol_ + static_cast<int>(result.size()));
        screen.Write(" ");
        screen.MoveTo(fieldRow_, fieldCol_ + static_cast<int>(result.size()));
      }
      continue;
    }
    // "~" separates the fields of a store record, so typed text must not contain it. Bytes above
    // 127 fail one of the two tests whether char is signed or not.
    if (ch < 32 || ch > 125) continue;  // control characters, "~" and bytes above 126
    const std::string typed = limit == 1 ? Upper(std::string(1, ch)) : std::string(1, ch);
    screen.Write(typed);
    result += typed;
    if (result.size() >= limit) break;
  }
  // Only this path ends the line; after typed text the cursor stays behind the field.
  if (result.empty() && !defaultText.empty()) {
    screen.Write(defaultText);
    screen.SetBackground(0);
    screen.NewLine();
    result = defaultText;
  }
  screen.SetBackground(0);
  return result;
}

}  // namespace brim
