// The real door in a terminal, started as a sysop starts it for a local visit.

#include <gtest/gtest.h>

#include "shared/cp437.h"
#include "shared/cp437_glyphs.h"
#include "support/ansi_terminal.h"
#include "support/pty_process.h"
#include "support/scenario.h"

namespace brim::test {
namespace {

const std::string kDoor = BRIM_BUILD_DIR "/src/brimquil";
const std::string kQuestion =
    Cp437ToUtf8(std::string(1, cp437::kSquareMark)) + " Post a AutoMessage (Y/[N]) _";

struct DoorInTerminal {
  DoorInTerminal(int rows, int cols)
      : door({kDoor, "/L", "/Q"}, dir.Path(), rows, cols, {"TERM=xterm-256color"}),
        terminal(AnsiTerminal::Flavor::kXterm, rows, cols) {}
  TempDir dir;
  PtyProcess door;
  AnsiTerminal terminal;
};

void ExpectModesRestored(const PtyProcess& door) {
  termios before = door.ModesAtStart(), after = door.ModesNow();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
}

TEST(DoorConsole, LocalVisitShowsTheBoardAndEndsOnN) {
  DoorInTerminal run(25, 80);
  ASSERT_TRUE(run.door.WaitFor(run.terminal, kQuestion)) << run.terminal.ScreenText();
  EXPECT_TRUE(run.terminal.Shows("BRIMQUILL v1.O")) << run.terminal.ScreenText();
  // Quick mode skips the closing wait: the door ends at once on the answer, after its last frame,
  // which stays on the terminal: the alternate screen is never used.
  run.door.Type("N");
  EXPECT_EQ(run.door.WaitExit(run.terminal), 0);
  EXPECT_TRUE(run.terminal.Shows("Aborted.")) << run.terminal.ScreenText();
  EXPECT_TRUE(run.terminal.Shows("BRIMQUILL v1.O")) << run.terminal.ScreenText();
  EXPECT_FALSE(run.terminal.AltScreen());
  EXPECT_TRUE(run.terminal.LeftAltScreen().empty()) << run.terminal.LeftAltScreen();
  EXPECT_TRUE(run.terminal.CursorVisible());
  EXPECT_EQ(run.terminal.StrayControls(), 0);
  ExpectModesRestored(run.door);
}

TEST(DoorConsole, SmallTerminalIsToldItsSizeAndDrawnOnceLarger) {
  DoorInTerminal run(20, 70);
  ASSERT_TRUE(run.door.WaitFor(run.terminal, "This terminal is 70 x 20;"))
      << run.terminal.ScreenText();
  EXPECT_TRUE(run.terminal.Shows("at least 80 x 25.")) << run.terminal.ScreenText();
  run.door.Resize(25, 80);
  run.terminal = AnsiTerminal(AnsiTerminal::Flavor::kXterm, 25, 80);
  ASSERT_TRUE(run.door.WaitFor(run.terminal, kQuestion)) << run.terminal.ScreenText();
  run.door.Type("N");
  EXPECT_EQ(run.door.WaitExit(run.terminal), 0);
  ExpectModesRestored(run.door);
}

// A second SIGTERM ends a door that has not ended on the first, and the sysop's terminal is
// still given back.
TEST(DoorConsole, SecondTermSignalEndsAtOnceWithTheTerminalRestored) {
  DoorInTerminal run(25, 80);
  ASSERT_TRUE(run.door.WaitFor(run.terminal, kQuestion)) << run.terminal.ScreenText();
  // Signals sent while one is still pending merge into it, so they are sent one by one.
  for (int sent = 0; sent < 50 && !run.door.Ended(); ++sent) {
    kill(run.door.Pid(), SIGTERM);
    EXPECT_EQ(run.door.WaitExit(run.terminal, 100), std::nullopt);
  }
  ASSERT_TRUE(run.door.Ended());
  EXPECT_FALSE(run.terminal.AltScreen());
  ExpectModesRestored(run.door);
}

}  // namespace
}  // namespace brim::test
