// The real utilities in a terminal, driven as a sysop drives them: add an AutoMessage, quit.

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <ctime>

#include "shared/cp437.h"
#include "shared/cp437_glyphs.h"
#include "support/ansi_terminal.h"
#include "support/pty_process.h"
#include "support/scenario.h"

namespace brim::test {
namespace {

const std::string kUtil = BRIM_BUILD_DIR "/src/brimutil";

// Today as the store writes it: 12-22-2026.
std::string StoreDateToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900);
  return buffer;
}

TEST(UtilConsole, AddAnAutoMessageAndQuit) {
  TempDir dir;
  const std::string before = StoreDateToday();
  PtyProcess util({kUtil}, dir.Path(), 25, 80, {"TERM=xterm-256color"});
  AnsiTerminal terminal(AnsiTerminal::Flavor::kXterm, 25, 80);

  // Each answer is typed once its prompt shows: the short waits between screens take a key.
  const std::vector<std::pair<std::string, std::string>> steps{
      {"Your Choice (A/C/D/E/M/R/[Q]) _", "a"},
      {"User's Name [Default: UNKNOWN] >>", "Sysop Sam\r"},
      {"Month (01-12) [Default:", "\r"},
      {"Day (01-31) [Default:", "\r"},
      {"Year (", "\r"},
      {"Message to be displayed:", "Hello from the sysop's terminal!\r"},
  };
  for (const auto& [prompt, keys] : steps) {
    ASSERT_TRUE(util.WaitFor(terminal, prompt)) << prompt << "\n" << terminal.ScreenText();
    util.Type(keys);
  }
  ASSERT_TRUE(util.WaitFor(terminal, "Hello from the sysop's terminal!")) << terminal.ScreenText();
  ASSERT_TRUE(util.WaitFor(terminal, "Your Choice")) << terminal.ScreenText();
  const std::string vertical = Cp437ToUtf8(std::string(1, cp437::kLightVertical));
  ASSERT_TRUE(util.WaitFor(terminal, "0 " + vertical + " Sysop Sam")) << terminal.ScreenText();
  util.Type("q");
  EXPECT_EQ(util.WaitExit(terminal), 0);
  EXPECT_FALSE(terminal.AltScreen());
  // The closing line stays on the terminal with the rest of the last screen.
  EXPECT_TRUE(terminal.Shows("Exiting Brimquill Utilities v")) << terminal.ScreenText();

  const std::string after = StoreDateToday();
  const std::string bytes = ReadBytes(dir.Path() / "BRIMQUIL.DAT");
  const std::string tail = "~Hello from the sysop's terminal!\r\n";
  // The date is the one of the moment of saving, so a run across midnight may show either.
  EXPECT_TRUE(bytes == "Sysop Sam~" + before + tail || bytes == "Sysop Sam~" + after + tail)
      << bytes;
}

// Closing the sysop's terminal window (SIGHUP) or a plain kill (SIGTERM) ends the utilities at
// once, with the terminal given back.
TEST(UtilConsole, TermSignalEndsItWithTheTerminalRestored) {
  TempDir dir;
  PtyProcess util({kUtil}, dir.Path(), 25, 80, {"TERM=xterm-256color"});
  AnsiTerminal terminal(AnsiTerminal::Flavor::kXterm, 25, 80);
  ASSERT_TRUE(util.WaitFor(terminal, "Your Choice")) << terminal.ScreenText();
  kill(util.Pid(), SIGTERM);
  EXPECT_EQ(util.WaitExit(terminal), 0);
  EXPECT_FALSE(terminal.AltScreen());
  EXPECT_TRUE(terminal.CursorVisible());
  const termios before = util.ModesAtStart(), after = util.ModesNow();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
}

// Without a terminal it can draw on the utilities could never get a key: they say so and end.
TEST(UtilConsole, ATerminalItCannotDrawOnIsAOneLineErrorAndExitCode2) {
  for (const char* term : {"TERM=no-such-terminal", "TERM=dumb", "TERM="}) {
    TempDir dir;
    PtyProcess util({kUtil}, dir.Path(), 25, 80, {term});
    AnsiTerminal terminal(AnsiTerminal::Flavor::kXterm, 25, 80);
    EXPECT_EQ(util.WaitExit(terminal, 5000), 2) << term;
    EXPECT_TRUE(terminal.RowText(1).starts_with("brimutil: no terminal")) << terminal.ScreenText();
  }
}

}  // namespace
}  // namespace brim::test
