// The configuration editor's menu: the current settings, a key per setting, and a save after
// every setting screen.

#include <cmath>
#include <cstdio>

#include "shared/text.h"
#include "utilities/utilities.h"

namespace brim {

namespace {

// A number as the menu shows it: no leading blank ("25", "-1", "7.5").
std::string Shown(double value) {
  return TrimBlanks(NumberText(value));
}

// Rounds to two places. snprintf never writes past the buffer, and the longest accepted time,
// 60000 s, needs just 7 characters as minutes ("1000.00").
std::string TwoDecimals(double value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

std::string TwoWide(int color) {
  return RightAligned(IntegerText(color), 2);
}

}  // namespace

// The maximum time in minutes and in hours, as entry F shows it after the seconds.
std::string MaxTimeSpans(double seconds) {
  // 300 s gives " (5.00 Minutes)(0.08 Hour)", and 7200 s gives " (120.00 Minutes)(2.00 Hours)".
  const std::string hours = TwoDecimals(seconds / 3600);
  // The word follows the whole hours, not the rounded figure: 7199 s read 2.00 Hour.
  const bool plural = std::floor(seconds / 3600) >= 2;
  return " (" + TwoDecimals(seconds / 60) + " Minutes)(" + hours + (plural ? " Hours" : " Hour") +
         ")";
}

// Each pass reads the file, draws it, runs one setting screen and writes the result back, so the
// menu shows what was stored and not merely what was typed.
UtilStep Utilities::ConfigMenu() {
  LocalScreen& screen = Screen();
  for (;;) {
    ThroughOutage([&](bool) { state_.config = ReadConfigFile(dir_); });
    screen.SetColors(15, 0);
    screen.Clear();
    DrawRule();
    Put(13, "[Configure Brimquill]");
    Put(7, " (The following are the current settings for Brimquill)");
    screen.NewLine();
    DrawConfigEntries(state_.config);
    DrawRule();
    ShowNote("Configuration Menu (A/B/C/D/E/F/G/H/I/[X]) _");
    // The note ends in "_", and this is its column. The rest of the line is blanked up to column
    // 75 and the cursor goes back, so the chosen letter replaces the "_". With the cursor at
    // column 50 after the note, 26 blanks fill columns 50 to 75.
    const int row = screen.Row(), col = screen.Col() - 1;
    if (screen.Col() < 76) screen.Write(std::string(static_cast<size_t>(76 - screen.Col()), ' '));
    screen.MoveTo(row, col);
    screen.ShowCursor(true);

    char choice = 0;
    while (choice == 0) {
      const Key key = WaitKey();
      // A key whose name is not exactly one character is skipped, so the index below always has a
      // character to read.
      if (key.size() != 1) continue;
      const char ch = Upper(key)[0];
      if (ch == kEscape || ch == kEnter || ch == 'X') {
        choice = 'X';
      } else if (ch >= 'A' && ch <= 'I') {
        choice = ch;
      }
    }
    Put(7, std::string(1, choice));
    screen.NewLine();
    if (choice == 'X') break;
    RunConfigScreen(choice, state_.config);
    DrawRule();
    screen.ShowCursor(false);
    // Must come before the next pass, which reads the file again and would otherwise drop the
    // change. It runs after a screen that left its setting alone, too.
    ThroughOutage([&](bool) { WriteConfigFile(dir_, state_.config); });
  }
  ThroughOutage([&](bool) { ProbeFile(dir_, dir_ / kConfigFileName); });  // removes an empty file
  return UtilStep::ReturnToBoard;
}

void Utilities::DrawConfigEntries(const ConfigSettings& s) {
  LocalScreen& screen = Screen();
  auto entry = [&](const char* key, const char* label) {
    DrawRule();
    MenuKey(key, label);
  };
  entry("A", " Topic: ");
  Put(11, s.topic.empty() ? "None." : s.topic);
  entry("B", " Command Line: ");
  // Cuts the display only; the stored command line keeps its full length.
  Put(11, s.commandLine.empty() ? "None." : Left(s.commandLine, 62));
  entry("C", "");
  int used = 0;
  for (const auto& macro : s.macros) used += macro.empty() ? 0 : 1;
  Put(11, " " + IntegerText(used) + " ");
  Put(15, "of the 9 Custom Macros are used.");
  entry("D", " Minimum Access Level:");
  Put(11, " " + Shown(s.accessLevel.value));
  entry("E", " Delay on Start-up Screen (3 to 10):");
  Put(11, " " + Shown(s.startDelay.value) + " ");
  Put(15, "seconds.");
  entry("F", " Maximum time in Brimquill:");
  Put(11, " " + Shown(s.maxTime.value) + " ");
  Put(15, "seconds.");
  Put(7, MaxTimeSpans(s.maxTime.value));
  entry("G", " Sysop Entering Chat Statement: ");
  // An empty message stays empty in the settings; the default is put in when it is shown.
  Put(11, s.chatMessage.empty() ? kDefaultChatMessage : s.chatMessage);
  entry("H", " Color Configuration:");
  Put(15, " Local Text Chat Color:");
  Put(11, TwoWide(s.chatColors[0]) + " ");
  Put(15, " Remote Text Chat Color:");
  Put(11, TwoWide(s.chatColors[1]));
  screen.NewLine();
  Put(15, "    Line Endpoints:");
  Put(11, TwoWide(s.lineColors[0]) + "  ");
  Put(15, " Line SubEndpoints:");
  Put(11, TwoWide(s.lineColors[1]) + "  ");
  Put(15, " Line Mix 1:");
  Put(11, TwoWide(s.lineColors[2]) + "  ");
  Put(15, " Line Mix 2:");
  Put(11, TwoWide(s.lineColors[3]));
  screen.NewLine();
  entry("I", " Title Font Number:");
  Put(11, " " + Shown(s.titleFont) + " ");
  Put(15, s.titleFont == 1 ? "-> eLiTe <-" : "[Professional]");
}

// Asks until the answer lies strictly between low and high, so callers pass limits just outside
// the allowed range: 2 and 11 accept 3 and 10 but refuse 2 and 11. The result holds the number and
// the trimmed text it came from.
NumberSetting Utilities::AskNumber(std::string_view prompt, int length,
                                   std::string_view defaultText, double low, double high,
                                   std::string_view error) {
  for (;;) {
    const std::string answer = TrimBlanks(LineInput(length, prompt, defaultText));
    const double value = ValueOf(answer);
    if (value > low && value < high) return {value, answer};
    EndLineIfNeeded();
    Screen().NewLine();
    Put(12, error);
  }
}

// Writes text over the input field at fieldRow_ and fieldCol_, so call it right after the prompt
// whose field it should replace. Padding to length wipes what was typed: "0" in a field of 10 is
// followed by nine blanks.
void Utilities::RewriteField(std::string_view text, int length) {
  LocalScreen& screen = Screen();
  std::string shown(text);
  if (shown.size() < static_cast<size_t>(length)) shown.resize(static_cast<size_t>(length), ' ');
  screen.MoveTo(fieldRow_, fieldCol_);
  screen.SetColors(15, 1);
  screen.Write(shown);
  // Back to black before the line ends, so the field's blue does not carry into later output.
  screen.SetBackground(0);
  screen.NewLine();
}

}  // namespace brim
