// Whole screens of a caller's visit, as the sysop and the caller see them, against golden files:
// the board with its question, and the editor. The caller's screen is what an ANSI terminal
// makes of the bytes sent so far.

#include <gtest/gtest.h>

#include "shared/store.h"
#include "support/ansi_terminal.h"
#include "support/golden.h"
#include "support/scenario.h"

namespace brim::test {
namespace {

constexpr const char* kDropFile =
    "THE BBS\r\nSYS\r\nOP\r\nCOM1\r\n2400 BAUD,N,8,1\r\n0\r\nJOHN\r\nSMITH\r\nSPRINGFIELD\r\n1\r\n"
    "100\r\n30\r\n";

struct Shot {
  std::string local, caller;
};

Shot Take(const FakePlatform& p) {
  AnsiTerminal caller(AnsiTerminal::Flavor::kAnsiBbs);
  caller.Feed(p.link.sent);
  return {ReadableScreen(p.screen, 1, LocalScreen::kRows), caller.ScreenText()};
}

TEST(Screens, TheBoardAndTheEditorOfACallersVisit) {
  DoorScenario s;
  s.Write("DORINFO1.DEF", kDropFile);
  s.Write("BRIMQUIL.CFG", "TS:Tell the board what is on your mind\r\n");
  s.Write(kStoreFileName, StoreLine("Night Owl", "Anyone up for chess after midnight?") +
                              StoreLine("Modem Mike", "Upgraded to a faster line today.") +
                              StoreLine("Sysop", "Welcome, and keep it friendly!"));
  Shot board, editor;
  s.platform.WhenScreenShows("Post a AutoMessage (Y/[N]) _", [&](FakePlatform& p) {
    board = Take(p);
    p.keyboard.keys.push_back("Y");
  });
  s.platform.WhenScreenShows("Write your AutoMessage.", [&](FakePlatform& p) {
    editor = Take(p);
    p.keyboard.keys.push_back("\x1b");
  });
  s.platform.OnScreenKeys("Post a AutoMessage (Y/[N]) _", {"N"});
  EXPECT_EQ(s.Run("/Q"), 0);
  ExpectGolden("board_local.txt", board.local);
  ExpectGolden("board_caller.txt", board.caller);
  ExpectGolden("editor_local.txt", editor.local);
  ExpectGolden("editor_caller.txt", editor.caller);
}

}  // namespace
}  // namespace brim::test
