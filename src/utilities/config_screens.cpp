// The configuration editor's setting screens: an explanation, the current value, the prompts.

#include <array>

#include "shared/cp437.h"
#include "shared/text.h"
#include "utilities/utilities.h"

namespace brim {

namespace {

// Both pointers must be set and the text must not be empty, because EditCommandLine takes the
// first wrapped piece without checking that there is one.
struct SwitchHelp {
  const char* names;
  const char* text;
};

// Keep the array's size equal to the number of entries. A larger size compiles but leaves entries
// with null pointers, which EditCommandLine would then turn into strings. Names longer than
// kSwitchNameWidth would break the column; the longest here, "/DETAILx or /Dx", has 15 characters.
constexpr std::array<SwitchHelp, 11> kSwitches{{
    {"/ALARMx or /Ax",
     "[x=1(Low) or 2(High)] Low/High pitched alarm is signaled locally on startup screen when "
     "Brimquill is executed."},
    {"/DETAILx or /Dx",
     "[x=0(Lowest) to 3(Highest)] Sets the default detail to the value of x.  Default: "
     "Determined by Baud Rate."},
    {"/FOSSIL or /F", "Uses a fossil driver that was loaded in advance."},
    {"/HANDx or /Hx",
     "[x=1(XON/XOFF), 2(CTS/RTS), or 3(XON/XOFF and CTS/RTS)] Selects HandShaking Option. "
     "Default: 0 as NO Handshaking."},
    {"/KEEP or /K", "Keeps all door files in their orginal state."},
    {"/LOCAL or /L", "Bypasses door file searching and enters LOCAL mode."},
    {"/MACROS or /M", "Displays macros instead of status bar as default."},
    {"/RULE or /R", "Disables Cussing to Illegal Posts Automessage Scanning."},
    {"/RULEx or /Rx",
     "[x=1(Cussing), 2(Name Calling), 3(Advertising), and/or 4(Illegal Post)] Disables "
     "scanning types on AutoMessages."},
    {"/QUICK or /Q", "Quickly loads/exits BRIMQUILL without any delays."},
    {"/UNKNOWN or /U", "Unknown Mode - Name and date of posted messages hidden."},
}};

// The switch names end in column 16, so every " - " lines up and the help starts in column 20.
constexpr size_t kSwitchNameWidth = 16;
// 16 for the names, 3 for " - " and 60 for the help make 79, so a full row stays one short of an
// 80-column line.
constexpr size_t kSwitchHelpWidth = 60;

// Splits a help text at blanks into pieces of at most width characters.
std::vector<std::string> WrapWords(std::string_view text, size_t width) {
  std::vector<std::string> pieces;
  // A text that already fits skips the loop and comes back as one piece, like the 48 characters of
  // the /FOSSIL help.
  while (text.size() > width) {
    // The search starts at index width itself, so a word that ends exactly at the limit still
    // fits. In the /DETAIL help the last blank at or before index 60 is at 58: the first piece is
    // the 58 characters up to "detail to the", and the remaining 46, from "value of x." on, form
    // the second.
    size_t cut = text.rfind(' ', width);
    // With no blank to cut at, or one at index 0 only, the word is split at the limit. A cut of 0
    // would add an empty piece instead of text.
    if (cut == std::string_view::npos || cut == 0) cut = width;
    pieces.emplace_back(text.substr(0, cut));
    // The blanks at the cut are dropped as well, so a continuation row starts with a word even
    // where the text has two blanks after a full stop.
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  // An empty text gives no pieces at all, not one empty piece.
  if (!text.empty()) pieces.emplace_back(text);
  return pieces;
}

// Shown for information only: the user types the numbers at the prompts that follow. Each row
// lists them in the order of lineColors, which is end point, sub end point, mix 1, mix 2. The
// number of rows must stay even, since EditColors prints them in pairs and reads entry i + 1
// unchecked.
constexpr std::array<const char*, 8> kPresets{
    "Aqua Colors (Default): 15, 11, 9, 1 ",
    "Heatwave Colors: 15, 14, 12, 4",
    "Mono Colors: 15, 7, 8, 7",
    "Violent Colors: 13, 5, 8, 5",
    "Jungle Colors: 14, 10, 2, 6",
    "Space Alien Colors: 11, 13, 2, 12",
    "Quick Colors: 1, 1, 1, 1",
    "Semi-Quick Colors: 15, 11, 9, 9",
};

// The table of entry F, with stand-ins for the box characters: '<' and '>' the top corners,
// '[' and ']' the bottom ones, '-' a horizontal and '!' a vertical line.
struct TableRow {
  int color;
  const char* text;
};
// The figures are fixed text and not computed: minutes are seconds / 60 and hours seconds / 3600,
// so 300 gives 5 and .0833. A change to the limits or the default in EditMaxTime has to be made
// here too. The corners in the first and last rows stand at the same offsets, 15 and 23, as the
// bars around the 300 column, and so frame the default.
constexpr std::array<TableRow, 5> kMaxTimeTable{{
    {7, "               <------->"},
    {15, "Seconds:   120 !   300 !   600 !  1800 !  3600 ! 18000 ! 30000 ! 60000"},
    {11, "Minutes:     2 !     5 !    10 !    30 !    60 !   300 !   500 !  1000"},
    {3, "  Hours: .0333 ! .0833 ! .1666 !    .5 !     1 !     5 ! 8.333 ! 16.67"},
    {7, "         (Min) [Default]                                         (Max)"},
}};

std::string BoxText(std::string text) {
  for (char& ch : text) {
    switch (ch) {
      case '<':
        ch = cp437::kLightDownRight;
        break;
      case '>':
        ch = cp437::kLightDownLeft;
        break;
      case '[':
        ch = cp437::kLightUpRight;
        break;
      case ']':
        ch = cp437::kLightUpLeft;
        break;
      case '-':
        ch = cp437::kLightHorizontal;
        break;
      case '!':
        ch = cp437::kLightVertical;
        break;
      default:
        break;
    }
  }
  return text;
}

}  // namespace

// The screens change s in memory only, and ConfigMenu writes it to the file once they return. A
// new setting needs a case here, a wider key range and prompt in ConfigMenu, and an entry in
// DrawConfigEntries.
void Utilities::RunConfigScreen(char key, ConfigSettings& s) {
  switch (key) {
    case 'A':
      return EditTopic(s);
    case 'B':
      return EditCommandLine(s);
    case 'C':
      return EditMacros(s);
    case 'D':
      return EditAccessLevel(s);
    case 'E':
      return EditStartDelay(s);
    case 'F':
      return EditMaxTime(s);
    case 'G':
      return EditChatMessage(s);
    case 'H':
      return EditColors(s);
    case 'I':
      return EditTitleFont(s);
    default:
      return;
  }
}

void Utilities::ScreenTitle(std::string_view title) {
  DrawRule();
  Put(13, title);
  Screen().NewLine();
  Screen().NewLine();
}

// One string is one screen line, with no wrapping, and "" leaves a blank line.
void Utilities::Explain(std::initializer_list<const char*> lines) {
  for (const char* line : lines) {
    Put(7, line);
    Screen().NewLine();
  }
}

// set tells whether a value is stored. Without one the hint about SAME is left out and the caller
// passes a substitute such as "None." as value.
void Utilities::ShowCurrent(std::string_view label, std::string_view sameHint, bool set,
                            std::string_view value) {
  Put(7, label);
  if (set) Put(7, sameHint);
  Screen().NewLine();
  Put(13, value);
  Screen().NewLine();
  DrawRule();
}

void Utilities::EditTopic(ConfigSettings& s) {
  ScreenTitle("[Topic Sentence]");
  Explain({
      "The Topic starts a conversation among your callers, or names the subject that",
      "the board is on today, so nobody has to ask what everyone is talking about.",
      "It is shown on the screen where the AutoMessages are posted.  It is optional.",
      "",
      "Example topic sentences:",
      "  What was the first computer you ever owned?",
      "  Which door game keeps you up past midnight?",
      "  Tell us about the best BBS you ever called.",
      "  Favourite pizza topping?  Settle it here once and for all.",
      "  The file section is growing: what should we add next?",
      "  Coffee or tea for those late night download sessions?",
      "  Name a song that reminds you of dialing in.",
      "  Where would you go if you could travel anywhere?",
  });
  DrawRule();
  ShowCurrent("Current Topic Sentence:", " (Type: SAME to Save Current Topic Sentence)",
              !s.topic.empty(), s.topic.empty() ? "None." : s.topic);
  // An empty answer is stored as it is and so removes the topic.
  const std::string answer = TrimBlanks(LineInput(69, "", ""));
  // Compared in upper case, so "same" works as well. The word itself can therefore not become a
  // topic.
  if (Upper(answer) == "SAME") return;
  s.topic = answer;
  if (answer.empty()) Screen().NewLine();
}

// Lists the switches from kSwitches and stores the line as typed, apart from trimming and upper
// case: the switches are not checked against the list.
void Utilities::EditCommandLine(ConfigSettings& s) {
  DrawRule();
  Put(13, "[Default Commands]");
  Put(7, "  Enter the command(s) to become used as the defaults.");
  Screen().NewLine();
  DrawRule();
  ShowNote("COMMANDS: (Slashes Optional) ");
  Screen().NewLine();
  for (const SwitchHelp& entry : kSwitches) {
    std::vector<std::string> pieces = WrapWords(entry.text, kSwitchHelpWidth);
    // Names are right-aligned so that they end at the separator. "/KEEP or /K" has 11 characters
    // and gets 5 blanks in front.
    Put(15, RightAligned(entry.names, kSwitchNameWidth) + " - " + pieces.front());
    Screen().NewLine();
    for (size_t i = 1; i < pieces.size(); ++i) {
      // Column 20 is the 16 of the names, the 3 of " - " and one more because columns count from
      // 1.
      Screen().MoveToColumn(static_cast<int>(kSwitchNameWidth) + 4);
      Put(15, pieces[i]);
      Screen().NewLine();
    }
  }
  DrawRule();
  ShowCurrent("Current Command Line:", " (Type: SAME to Save Current Command Line)",
              !s.commandLine.empty(), s.commandLine.empty() ? "None." : s.commandLine);
  const std::string answer = Upper(TrimBlanks(LineInput(55, "Auto Command Line", "")));
  // The answer is already in upper case here, so SAME matches however it was typed. An empty
  // answer goes on and clears the command line.
  if (answer == "SAME") return;
  s.commandLine = answer;
}

// Stays on this screen for one macro after another until a number outside 1 to 9 is given. The
// edits collect in s and reach the file together, when ConfigMenu saves after the return.
void Utilities::EditMacros(ConfigSettings& s) {
  LocalScreen& screen = Screen();
  for (;;) {
    ScreenTitle("[Local Macro Editing]");
    Explain({
        "Macros are for local use only: a function key types its text for you, so an",
        "AutoMessage is written more quickly, or a line goes out at once while you chat.",
        "All blanks before and after a macro are cut off.",
        "",
        "Example Macros:",
        "  Welcome aboard!  Glad you found us.",
        "  Please read the bulletins before you post.",
        "  The file areas are open to everyone this weekend.",
    });
    Put(7, "  Hold on, let me check that for you.");
    screen.TabTo(56);
    Put(7, "(Can be used in Chat)");
    screen.NewLine();
    DrawRule();
    // Macro numbers start at 1 to match the keys F1 to F9; Macro(n) takes that number, not an
    // index from 0.
    for (int n = 1; n <= ConfigSettings::kMacroCount; ++n) {
      Put(7, "F" + IntegerText(n) + " = " + s.Macro(n));
      screen.NewLine();
    }
    DrawRule();
    const std::string pick = LineInput(1, "Edit Function Key Macro 1-9 [Default: 0 (None) ]", "0");
    const double number = ValueOf(pick);
    // The offered default "0" ends the editing here. The test must come before Macro(n), which
    // expects a number from 1 to 9.
    if (number < 1 || number > 9) return;
    const int n = WholeValue(number);
    DrawRule();
    // Macro(n) is assigned to directly, so the entry replaces the old text at once. There is no
    // SAME here: an empty entry empties the macro.
    s.Macro(n) = LineInput(70, "F" + IntegerText(n), "");
  }
}

void Utilities::EditAccessLevel(ConfigSettings& s) {
  ScreenTitle("[Minimum Access Level]");
  Explain({
      "Callers whose access level is below this minimum may read the AutoMessages,",
      "but they cannot post one.  The minimum applies to remote callers only.",
      "The value must be from 0 to 2000000000.",
  });
  DrawRule();
  // The limits -1 and 2000000001 are themselves refused, which makes 0 and 2000000000 the ends of
  // the range. Ten characters are just enough for the largest value.
  NumberSetting level = AskNumber("Lowest access to post message(s) on Brimquill [Default: 0]", 10,
                                  "0", -1, 2000000001, "Answer must be from 0 to 2000000000");
  // Text such as "00" also has the value 0. It is brought to a plain "0", both in the setting and
  // in the field on the screen, so that text and value agree.
  if (level.value == 0 && level.text != "0") {
    level.text = "0";
    RewriteField(level.text, 10);
  }
  s.accessLevel = level;
}

void Utilities::EditStartDelay(ConfigSettings& s) {
  ScreenTitle("[Startup Screen Delay]");
  Explain({
      "The delay holds the start-up screen for a moment, so you can see who is",
      "entering the door and the other details shown there.  It must be from 3 to",
      "10 seconds.  The /QUICK switch skips it.",
  });
  DrawRule();
  // 2 and 11 lie just outside the range, so 3 and 10 are accepted; two characters hold either.
  s.startDelay = AskNumber("Delay on start-up screen in seconds [Default: 3]", 2, "3", 2, 11,
                           "Answer must be from 3 to 10");
}

void Utilities::EditMaxTime(ConfigSettings& s) {
  ScreenTitle("[Maximum Time Limit]");
  Explain({
      "This limit caps the time a remote caller may spend in Brimquill.  It must be",
      "from 120 to 60000 seconds.  When the caller's door file allows less time, the",
      "door file's time applies.  Default: 300 Seconds.",
      "",
  });
  // Every row has its own colour and goes through BoxText before it is printed.
  for (const TableRow& row : kMaxTimeTable) {
    Put(row.color, BoxText(row.text));
    Screen().NewLine();
  }
  Screen().NewLine();
  DrawRule();
  // 119 and 60001 are the excluded neighbours of 120 and 60000. The field's 5 characters fit the
  // largest value.
  s.maxTime = AskNumber("Maximum time in Seconds [Default: 300]", 5, "300", 119, 60001,
                        "Answer must be from 120 to 60000 seconds.");
  // Any answer but the default is drawn again as the trimmed text AskNumber returned, padded to
  // the field's 5 characters.
  if (s.maxTime.text != "300") RewriteField(s.maxTime.text, 5);
}

void Utilities::EditChatMessage(ConfigSettings& s) {
  ScreenTitle("[Sysop Entering Chat Message]");
  Explain({
      "This message is shown to the caller when you break in for a chat (ALT-C).",
      "Left blank, Brimquill shows \"SysOp Breaking in for Chat...\"",
      "",
      "Example SysOp Messages:",
      "  Hello there!  The SysOp would like a word with you.",
      "  Knock knock!  Your SysOp is dropping in.",
      "  Pardon the interruption: the SysOp is here to chat.",
      "  Got a minute?  The SysOp wants to say hi.",
      "  Incoming!  SysOp on the line.",
      "  Hold that thought: the SysOp is joining you.",
      "  Chat request from the SysOp's keyboard...",
      "  Hey!  Your friendly SysOp is breaking in.",
      "  Stand by for a live SysOp.",
      "  The SysOp has entered the room.",
  });
  DrawRule();
  // With nothing stored the default message is shown as the current one, but it is not written
  // into the setting.
  ShowCurrent("Current Sysop Enter Chat Message:", " (Type: SAME to Save Current Chat Message)",
              !s.chatMessage.empty(), s.chatMessage.empty() ? kDefaultChatMessage : s.chatMessage);
  const std::string answer = TrimBlanks(LineInput(71, "", ""));
  if (Upper(answer) == "SAME") return;
  // An empty answer is kept as empty, which brings the default message back.
  s.chatMessage = answer;
}

void Utilities::ShowValidColors(std::string_view title) {
  ScreenTitle(title);
  Put(7, "This setting will allow you to change the color of the lines displayed on");
  Screen().NewLine();
  Put(7, "Brimquill.  Valid colors:");
  // Each number appears in the colour it stands for. 0 is left out, as AskColor does not accept
  // it.
  for (int color = 1; color <= 15; ++color) Put(color, " " + IntegerText(color));
  Screen().NewLine();
}

// Asks for the four line colours and then the two chat colours. There is no SAME and no way to
// leave halfway, so all six are set anew; old values are not offered, only the fixed defaults.
void Utilities::EditColors(ConfigSettings& s) {
  LocalScreen& screen = Screen();
  ShowValidColors("[Define Color of the Lines]");
  Explain({
      "The same number for the whole line, or the same number for both mixed",
      "colors, draws the lines faster.",
      "",
  });
  // A sample line in the default colours, its parts named above it.
  const std::string dash(1, cp437::kLightHorizontal);
  // The same four defaults are repeated in the prompts below and in the first row of kPresets, so
  // change them together.
  const std::array<std::pair<const char*, int>, 4> parts{
      {{"Endpoint", 15}, {"Sub Endpoint", 11}, {"Mix Color #1", 9}, {"Mix Color #2", 1}}};
  for (const auto& [label, color] : parts) Put(7, std::string(label) + "    ");
  screen.NewLine();
  for (const auto& [label, color] : parts) {
    // Each bar is as long as its label, and both are followed by 4 blanks, so the bar stands right
    // under the name: 8 characters for "Endpoint", 12 for "Sub Endpoint".
    Put(color, Repeat(cp437::kLightHorizontal, static_cast<int>(std::string_view(label).size())));
    screen.Write("    ");
  }
  screen.NewLine();
  // The sample is 1 + 1 + 36 + 35 + 1 + 1 + 1 = 76 characters long, with end and sub end points
  // mirrored on the right.
  Put(15, dash);
  Put(11, dash);
  Put(9, Repeat(cp437::kLightHorizontal, 36));
  Put(1, Repeat(cp437::kLightHorizontal, 35));
  Put(9, dash);
  Put(11, dash);
  Put(15, dash);
  screen.NewLine();
  screen.NewLine();
  for (size_t i = 0; i < kPresets.size(); i += 2) {
    Put(7, kPresets[i]);
    screen.TabTo(40);
    Put(7, kPresets[i + 1]);
    screen.NewLine();
  }
  DrawRule();
  s.lineColors[0] = AskColor("Color of Endpoints [Default: 15]", 15);
  DrawRule();
  s.lineColors[1] = AskColor("Color of Sub Endpoints [Default: 11]", 11);
  DrawRule();
  s.lineColors[2] = AskColor("Mixed Color 1 [Default: 9]", 9);
  DrawRule();
  s.lineColors[3] = AskColor("Mixed Color 2 [Default: 1]", 1);

  ShowValidColors("[Define Chat Mode Colors]");
  screen.NewLine();
  Put(7, "Default Colors: 15, 11");
  screen.NewLine();
  DrawRule();
  // Index 0 is the local colour and index 1 the remote one, the order in which DrawConfigEntries
  // shows them.
  s.chatColors[0] = AskColor("Local Text Chat Color [Default: 15]", 15);
  DrawRule();
  s.chatColors[1] = AskColor("Remote Text Chat Color [Default: 11]", 11);
}

// The limits 0 and 16 are excluded, which leaves 1 to 15. The default is turned into text once,
// and that text serves both as the offered answer and for the comparison that decides whether the
// field is redrawn.
int Utilities::AskColor(std::string_view prompt, int defaultColor) {
  const std::string fallback = IntegerText(defaultColor);
  const NumberSetting color = AskNumber(prompt, 2, fallback, 0, 16, "Answer must be from 1 to 15.");
  if (color.text != fallback) RewriteField(color.text, 2);
  return WholeValue(color.value);
}

void Utilities::EditTitleFont(ConfigSettings& s) {
  LocalScreen& screen = Screen();
  ScreenTitle("[Title Font]");
  Explain({"Brimquill contains two fonts for the title shown both local and remote."});
  const std::array<std::pair<TitleFont, const char*>, 2> fonts{
      {{TitleFont::Block, " [Professional]"}, {TitleFont::Line, " -> eLiTe <-"}}};
  for (const auto& [font, name] : fonts) {
    DrawRule();
    Put(7, "Brimquill Title Font: ");
    Put(11, IntegerText(static_cast<int>(font)));
    Put(15, name);
    screen.NewLine();
    screen.NewLine();
    DrawTitleArt(font);
    if (font == TitleFont::Line) screen.NewLine();
  }
  DrawRule();
  std::string answer;
  // The empty start value makes the question appear at least once; it is repeated until one of the
  // two digits is given.
  while (answer != "0" && answer != "1") {
    answer = LineInput(1, "Select your perferred font (0/1) [Default: 0]", "0");
  }
  // DrawConfigEntries reads 1 as eLiTe and anything else as Professional.
  s.titleFont = answer == "1" ? 1 : 0;
}

}  // namespace brim
