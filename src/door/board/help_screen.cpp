// The help screen for /? and /HELP: free memory, the switch list and the animated key prompt,
// on the local screen only. The program ends after it.

#include "door/board/help_screen.h"

#include "door/door.h"

namespace brim {

namespace {

constexpr int kBlanksToWink = 4;
constexpr int kPromptEnd = 68;  // the closing bracket stands at this column less the keys
// KeyPrompt redraws the strip after each of these characters, so it moves on ten places between
// two looks at the keyboard.
constexpr int kCharsPerFrame = 10;
// The strip moves on once a frame; between frames the door sleeps until a key comes.
constexpr MonoMs kFrameMs = 80;
constexpr int kMessageEnd = 76;
// Each switch's description starts in column 20: "     /HELP or /? - " is 19 characters long, and
// so are the other switch heads. A new or longer switch must keep that width, or the continuation
// lines no longer line up.
constexpr int kContinuationIndent = 19;

// A continuation's text is stored without its indent, which ShowHelpScreen writes in front of it.
struct HelpLine {
  int color;
  bool continuation;
  const char* text;
};

constexpr HelpLine kHelpLines[] = {
    {15, false, "     /HELP or /? - Displays this help screen for Brimquill."},
    {14, false, "  /ALARMx or /Ax - [x=1(Low) or 2(High)] Low/High pitched alarm is signaled"},
    {14, true, "locally on startup screen when Brimquill is executed."},
    {14, false, " /DETAILx or /Dx - [x=0(Low) to 3(High)] Sets the default detail to the value"},
    {14, true, "of x.  Default: Automatic Level according to baud rate."},
    {15, false, "   /FOSSIL or /F - Uses a fossil driver that was loaded in advance."},
    {15, false, "   /HANDx or /Hx - [x=1(XON/XOFF), 2(CTS/RTS), or 3(XON/XOFF and CTS/RTS)]"},
    {15, true, "Selects HandShaking Option. Default: 0 as NO Handshaking."},
    {15, false, "     /KEEP or /K - Keeps all door files in their orginal state."},
    {14, false, "    /LOCAL or /L - Bypasses door file searching and enters LOCAL mode."},
    {14, false, "   /MACROS or /M - Displays macros instead of status bar as default."},
    {14, false, "     /RULE or /R - Disables Cussing to Illegal Post AutoMessage Scanning."},
    {14, false, "   /RULEx or /Rx - [x=1(Cussing), 2(Name Calling), 3(Advertising), and/or"},
    {14, true, "4(Illegal Post)] Disables scanning types on AutoMessages."},
    {14, false, "    /QUICK or /Q - Quickly loads/exits BRIMQUILL without any delays."},
    {15, false, "  /UNKNOWN or /U - Unknown Mode - Name and date of posted messages hidden."},
};

}  // namespace

KeyPromptStrip::Eye KeyPromptStrip::Add(char ch) {
  Eye eye = Eye::kSame;
  // Blanks count only while the eye is open, so those that arrive during a wink don't bring the
  // next one closer. A "|" with the eye open is just another character.
  if (ch == ' ' && !winking_ && ++blanks_ == kBlanksToWink) {
    winking_ = true;
    blanks_ = 0;
    eye = Eye::kDim;
  } else if (ch == '|' && winking_) {
    winking_ = false;
    eye = Eye::kBright;
  }
  text_ += ch;
  // The text grows until it is width_ long, then loses its oldest character for each new one. With
  // a width of 0 it stays empty.
  if (text_.size() > width_) text_.erase(0, text_.size() - width_);
  return eye;
}

Stage Door::ShowHelpScreen() {
  LocalScreen& screen = Screen();
  Sound& sound = platform_.Speaker();
  auto tones = [&] {
    sound.Tone(3000, 0.1);
    sound.Tone(4000, 0.1);
  };
  if (screen.Row() > 7) DrawLine();
  tones();
  LocalNote(" Free Conventional Memory:" + MemoryFigure() + " bytes.");
  screen.NewLine();
  DrawLine();
  // False means that no key can come any more, so the switch list is skipped. The second prompt's
  // result doesn't matter, as the program ends either way.
  if (!KeyPrompt("CONTINUE", "")) return Stage::Exit;
  tones();
  LocalNote(" COMMANDS: (Slashes Optional) ");
  screen.SetForeground(8);
  screen.TabTo(65);
  screen.WriteLine("(/HELP) (/?)");
  for (const HelpLine& line : kHelpLines) {
    screen.SetForeground(line.color);
    if (line.continuation) screen.Write(std::string(kContinuationIndent, ' '));
    screen.WriteLine(line.text);
  }
  DrawLine();
  KeyPrompt("EXIT", "Exiting...");
  return Stage::Exit;
}

// Whichever key comes is accepted and dropped; the keys argument is only displayed. An empty
// message returns at once, without the closing delay.
bool Door::KeyPrompt(std::string_view keys, std::string_view message) {
  LocalScreen& screen = Screen();
  // The shift keeps the line's end fixed: "CONTINUE" puts the bracket at 60 and "EXIT" at 64, and
  // in both cases the smiley ends in column 76.
  const int closing = kPromptEnd - static_cast<int>(keys.size());
  screen.Write("Press any of the following keys: ");
  screen.SetForeground(10);
  screen.Write("[");
  const int stripCol = screen.Col(), stripRow = screen.Row();
  screen.MoveToColumn(closing);
  screen.Write("]");
  screen.SetForeground(15);
  screen.Write(" to ");
  screen.SetForeground(11);
  screen.Write(keys);
  screen.SetForeground(15);
  screen.Write("  :)");
  const int eyeCol = screen.Col() - 2, eyeRow = screen.Row();
  screen.SetColors(14, 0);

  // The clamp matters because a negative width would turn into a huge size_t and the strip would
  // never be trimmed.
  KeyPromptStrip strip(static_cast<size_t>(std::max(closing - stripCol, 0)));
  for (;;) {
    for (int i = 0; i < kCharsPerFrame; ++i) {
      // With Rnd() from 0 to just below 1 this gives the printable codes 32 to 126; 0.5, for
      // example, gives 48 + 31 = 79, an "O".
      const char ch = static_cast<char>(static_cast<int>(Rnd() * 95 + 1) + 31);
      const KeyPromptStrip::Eye eye = strip.Add(ch);
      if (eye != KeyPromptStrip::Eye::kSame) {
        screen.MoveTo(eyeRow, eyeCol);
        screen.SetColors(eye == KeyPromptStrip::Eye::kDim ? 7 : 15, 0);
        screen.Write(":");
        screen.SetColors(14, 0);
      }
      screen.MoveTo(stripRow, stripCol);
      screen.Write(strip.Text());
    }
    if (!platform_.Keys().ReadKey().empty()) break;
    // No key will come once the terminal or the BBS hung up, or when nobody sees the console
    // (a door without a terminal): the program ends at once.
    if (platform_.HangupSignalled() || platform_.Keys().Closed() || !platform_.ConsoleSeen()) {
      return false;
    }
    platform_.Wait(platform_.Time().Now().mono + kFrameMs, kWakeKeys);
  }
  // One row up and a new line lead back to column 1 of the prompt's own row, so what follows
  // overwrites the prompt.
  screen.MoveTo(screen.Row() - 1, 1);
  screen.NewLine();
  if (message.empty()) return true;
  screen.SetColors(26, 0);
  screen.Write(message);
  // Blanks wipe the rest of the prompt through the smiley: after "Exiting..." the cursor is in
  // column 11, so 66 are written.
  if (screen.Col() <= kMessageEnd) screen.Write(std::string(kMessageEnd + 1 - screen.Col(), ' '));
  Delay(4);
  screen.SetColors(7, 0);
  return true;
}

}  // namespace brim
