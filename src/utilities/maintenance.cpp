// Adding, replacing and deleting AutoMessages by hand.

#include <algorithm>

#include "shared/cp437.h"
#include "shared/text.h"
#include "utilities/store_edits.h"
#include "utilities/utilities.h"

namespace brim {

namespace {

// Covers '0' to '9' only, whatever the locale, so that ch - '0' is a value from 0 to 9.
bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

}  // namespace

UtilStep Utilities::AddAutoMessage() {
  const std::string& numbers = state_.validNumbers;
  // Takes the last digit as the highest number, so validNumbers has to be in ascending order:
  // "123" gives 4, and an empty list gives 1.
  const int number = numbers.empty() ? 1 : numbers.back() - '0' + 1;
  state_.validNumbers += std::to_string(number);
  return EnterAutoMessage(number, false);
}

UtilStep Utilities::EditAutoMessage() {
  if (state_.validPrompt.empty()) return Refuse("No Messages to Edit.");
  const char choice = AskWhich(false);
  // Both ways of leaving AskWhich, 'Q' and '\0', are not digits and end here.
  if (!IsDigit(choice)) return UtilStep::ReturnToBoard;
  return EnterAutoMessage(choice - '0', true);
}

UtilStep Utilities::DeleteAutoMessage() {
  if (state_.validPrompt.empty()) return Refuse("No Messages to Delete.");
  const char choice = AskWhich(true);
  if (!IsDigit(choice)) return UtilStep::ReturnToBoard;
  Put(28, std::string(1, cp437::kSquareMark));
  Put(15, " Are you sure? (Y/[N]) _");
  if (AskSure() != 'Y') return UtilStep::ReturnToBoard;
  // A digit that no listed record bears deletes nothing.
  if (state_.validNumbers.find(choice) == std::string::npos) return UtilStep::ReturnToBoard;
  const size_t number = static_cast<size_t>(choice - '0');
  const auto& records = state_.boardRecords;
  // Counts the empty records before the chosen one, entry 0 included, so number - gone is the
  // count of filled records ahead of it. With entries 0 and 2 empty, message 3 has gone = 2 and
  // position 1.
  const size_t gone = static_cast<size_t>(
      std::count(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(number), ""));
  ThroughOutage([&](bool) { RemoveStoreLine(dir_, records[number], number - gone); });
  return UtilStep::ReturnToBoard;
}

UtilStep Utilities::KillAllAutoMessages() {
  if (state_.validNumbers.empty()) return Refuse("No Messages to Kill.");
  platform_.Speaker().Tone(3000, 0.1);
  platform_.Speaker().Tone(4000, 0.1);
  Screen().SetBackground(0);
  Put(28, std::string(1, cp437::kSquareMark));
  Put(15, " Kill ");
  Put(12, "ALL");
  Put(15, " AutoPosts!? Are you sure? (Y/[N]) _");
  if (AskSure() == 'Y') {
    // The texts are gathered before anything is removed, and only for the numbers in validNumbers;
    // other records in the store are not named for removal.
    std::vector<std::string> listed;
    for (char digit : state_.validNumbers) {
      listed.push_back(state_.boardRecords[static_cast<size_t>(digit - '0')]);
    }
    ThroughOutage([&](bool) { RemoveStoreLines(dir_, listed); });
  }
  return UtilStep::ReturnToBoard;
}

UtilStep Utilities::EnterAutoMessage(int number, bool editing) {
  const CivilDate today = Now().date;
  DrawRule();
  const std::string name =
      Cleaned(LineInput(40, "User's Name [Default: UNKNOWN]", "UNKNOWN"), kSysopText);
  DrawRule();
  const std::string month = AskTwoDigits("Month (01-12)", today.month, 12);
  DrawRule();
  const std::string day = AskTwoDigits("Day (01-31)", today.day, 31);
  DrawRule();
  const std::string year = AskYear();
  DrawRule();
  const std::string message = Cleaned(LineInput(76, "", ""), kSysopText);
  Screen().ShowCursor(false);
  if (message.empty()) {
    DrawRule();
    ShowNote("Aborted.");
    WaitSeconds(0.3);
    return UtilStep::ReturnToBoard;
  }
  const std::string record = name + "~" + month + "-" + day + "-" + year + "~" + message;
  DrawRule();
  ShowNote("Saving AutoMessage.");
  if (editing) {
    const size_t at = static_cast<size_t>(number);
    const auto& records = state_.boardRecords;
    const size_t gone = static_cast<size_t>(
        std::count(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(at), ""));
    ThroughOutage(
        [&](bool again) { ReplaceStoreLine(dir_, records[at], at - gone, record, again); });
  } else {
    ThroughOutage([&](bool again) { AppendStoreLine(dir_, record, again); });
  }
  WaitSeconds(0.3);
  return UtilStep::ReturnToBoard;
}

// A month or a day as two digits, from 01 to highest; today's by default. One digit gets a
// leading zero; anything else is asked again.
std::string Utilities::AskTwoDigits(std::string_view label, int todayValue, int highest) {
  const std::string fallback = std::to_string(todayValue);
  const std::string prompt = std::string(label) + " [Default: " + fallback + "]";
  for (;;) {
    std::string answer = LineInput(2, prompt, fallback);
    // The default has no leading zero either: in March it is "3" and becomes "03" here.
    if (answer.size() == 1) answer.insert(0, "0");
    if (answer.size() == 2 && IsDigit(answer[0]) && IsDigit(answer[1])) {
      // Two digits have been checked above, so stoi cannot throw. "00", or "13" for a month, fails
      // the range and is asked again.
      const int value = std::stoi(answer);
      if (value >= 1 && value <= highest) return answer;
    }
  }
}

// This year or the one before, as four digits: the years the listing keeps. A record dated two
// years back would be reported saved and then dropped by the next listing, so that year is
// asked again like any other out of range.
std::string Utilities::AskYear() {
  const int year = Now().date.year;
  const std::string current = std::to_string(year);
  const std::string prompt =
      "Year (" + std::to_string(year - 1) + "-" + current + ") [Default: " + current + "]";
  for (;;) {
    const std::string answer = LineInput(4, prompt, current);
    for (int y = year - 1; y <= year; ++y) {
      // Compared as text, so no conversion can fail; anything but the two years exactly as written
      // is asked again.
      if (answer == std::to_string(y)) return answer;
    }
  }
}

// Returns a digit, 'Q' for Q, Escape or Enter, or '\0' for any other key that is not a digit. When
// editing, a digit that is not listed is ignored and the wait goes on; when deleting, any digit is
// returned, and DeleteAutoMessage checks it after the confirmation.
char Utilities::AskWhich(bool deleting) {
  LocalScreen& screen = Screen();
  screen.SetBackground(0);
  Put(10, std::string(1, cp437::kSquareMark));
  Put(15, " Which AutoMessage (" + state_.validPrompt + "/[Q]) _");
  const int row = screen.Row(), col = screen.Col() - 1;
  ClearLineRest();
  screen.MoveTo(row, col);
  for (;;) {
    const Key key = WaitKey();
    // Keys with longer names become '\0' and so leave the question without an echo.
    char ch = key.size() == 1 ? Upper(key)[0] : '\0';
    if (ch == kEscape || ch == kEnter) ch = 'Q';
    if (ch == 'Q') {
      Put(7, "Q");
      screen.NewLine();
      WaitSeconds(0.3);
      return 'Q';
    }
    if (!IsDigit(ch)) return '\0';
    if (deleting || state_.validNumbers.find(ch) != std::string::npos) {
      Put(7, std::string(1, ch));
      screen.NewLine();
      return ch;
    }
  }
}

// Any key answers; only Y says yes. The cursor waits on the question's "_".
char Utilities::AskSure() {
  LocalScreen& screen = Screen();
  screen.MoveTo(screen.Row(), screen.Col() - 1);
  const Key key = WaitKey();
  const char ch = key.size() == 1 ? Upper(key)[0] : '\0';
  const char answer = ch == 'Y' ? 'Y' : 'N';
  const bool printable = ch >= 32 && ch <= 126;
  // Echoes the key itself where it can be shown, even if it means no: "x" prints X, while Enter
  // prints N. Both return 'N'.
  Put(7, std::string(1, printable ? ch : answer));
  screen.NewLine();
  return answer;
}

// The one way in these functions back to the menu; the others end with ReturnToBoard.
UtilStep Utilities::Refuse(std::string_view message) {
  Screen().SetForeground(7);
  platform_.Speaker().Beep();
  Screen().Write(message);
  ClearLineRest();
  WaitSeconds(0.3);
  return UtilStep::Menu;
}

}  // namespace brim
