// The sysop's bottom rows: the status bar and the macro bar, and the editor's macro list.

#include <gtest/gtest.h>

#include "scenario/visit.h"
#include "shared/cp437.h"
#include "support/scenario.h"

namespace brim::test {
namespace {

// The separator is a string, not a char, so that it can be joined to literals with +; a char would
// be added to the pointer.
const std::string kBar(1, cp437::kLightVertical);

// Text longer than width is cut, not just filled up, so an expected row keeps its width whatever
// is passed in.
std::string Pad(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

struct Bars {
  std::string top, bottom;
};

// Presses the keys when the question appears, reads rows 24 and 25 one millisecond later and then
// answers N. The pause gives the door time to handle the keys; reading at once would return the
// bars from before them.
Bars BarsAtQuestion(DoorScenario& s, std::vector<Key> keys) {
  Bars bars;
  s.platform.WhenScreenShows("Post a AutoMessage", [&, keys](FakePlatform& p) {
    for (const auto& key : keys) p.keyboard.keys.push_back(key);
    p.CallAt(p.Now() + 1, [&](FakePlatform& p) {
      bars = {p.screen.RowText(24), p.screen.RowText(25)};
      p.keyboard.keys.push_back("N");
    });
  });
  s.Run();
  return bars;
}

TEST(StatusBar, BoardLayoutForALocalVisitWithoutACaller) {
  DoorScenario s;
  Bars bars = BarsAtQuestion(s, {});
  // The columns add up to 80: 29 for the name, a blank and a separator, 30 for version and memory,
  // a separator, and 18 for the seconds.
  EXPECT_EQ(bars.top, Pad(" User: UNKNOWN", 29) + " " + kBar + " BRIMQUILL 1.O   (Mem 123456) " +
                          kBar + " Secs Used:     0 ");
  EXPECT_EQ(bars.bottom, Pad(" Access Level: UNKNOWN", 29) + " " + kBar +
                             " [HOME] = Sysop Keys  (LOCAL) " + kBar + " Secs Left:   300 ");
  // " User: " fills seven columns, so the name starts in column 8. Colour 16 is black with the 16
  // for blinking added.
  EXPECT_EQ(s.platform.screen.At(24, 8), (Cell{'U', 16, 7}));  // UNKNOWN blinks
  EXPECT_EQ(s.platform.screen.At(24, 1), (Cell{' ', 0, 7}));
}

// A machine of today has more memory than the field can show: the figure stops at the largest
// that the field's redraw can put in front of ")" without writing over the version.
TEST(StatusBar, ALargeMemoryFigureStaysInItsField) {
  DoorScenario s;
  // 24 GiB is 25,769,803,776 bytes, far beyond the eight digits that fit, so the field shows
  // 99999999.
  s.platform.freeMemory = int64_t{24} << 30;
  std::string top;
  s.platform.WhenScreenShows("Post a AutoMessage", [&](FakePlatform& p) {
    p.CallAt(p.Now() + 3500, [&](FakePlatform& p) {
      top = p.screen.RowText(24);
      p.keyboard.keys.push_back("N");
    });
  });
  s.Run();
  // The 31 characters end with the closing bracket in column 60. Two more digits than 123456 use
  // up two of the three blanks after the version, and one blank must remain.
  EXPECT_EQ(top.substr(29, 31), " " + kBar + " BRIMQUILL 1.O (Mem 99999999)");
}

TEST(StatusBar, ALongNameIsCutBeforeTheSeparatorAndNeverWraps) {
  DoorScenario s;
  // A first name without a last name is kept whole by the drop-file reader.
  s.Write("DORINFO1.DEF", "THE BBS\r\nSYS\r\nOP\r\nCOM1\r\n2400 BAUD,N,8,1\r\n0\r\n" +
                              std::string(120, 'A') + "\r\n\r\nTOWN\r\n1\r\n100\r\n30\r\n");
  // Pressing HOME twice goes to the macro bar and back, so the long name is checked on a bar that
  // was drawn again.
  Bars bars = BarsAtQuestion(s, {ExtendedKey(scan::kHome), ExtendedKey(scan::kHome)});
  // " User: " and 22 letters make the 29 columns of the name field; the other 98 letters must not
  // reach the separator or the row below.
  EXPECT_EQ(bars.top.substr(0, 32), " User: " + std::string(22, 'A') + " " + kBar + " ");
  EXPECT_TRUE(bars.bottom.starts_with(" Access Level: 100"));
}

TEST(StatusBar, HomeSwitchesToTheMacroBarAndBack) {
  DoorScenario s;
  Bars macro = BarsAtQuestion(s, {ExtendedKey(scan::kHome)});
  // The macro texts are padded so that the last separator stays in column 62 and the seconds keep
  // their place when the bars change.
  EXPECT_EQ(macro.top,
            Pad("  F10 = Add 60 Seconds   " + kBar + " F12 = Kill ALL Posted Messages", 60) + " " +
                kBar + " Secs Used:     0 ");
  EXPECT_EQ(macro.bottom, Pad("  F11 = Kill User's Time " + kBar + " [HOME] = Status Bar", 53) +
                              "(LOCAL) " + kBar + " Secs Left:   300 ");
  // The first visit has ended with its N, so the way back needs a scenario of its own.
  DoorScenario again;
  Bars back = BarsAtQuestion(again, {ExtendedKey(scan::kHome), ExtendedKey(scan::kHome)});
  EXPECT_NE(back.top.find("(Mem 123456)"), std::string::npos);
}

TEST(StatusBar, CountersBlinkWhenNoTimeIsLeft) {
  DoorScenario s;
  s.platform.WhenScreenShows("Post a AutoMessage", [](FakePlatform& p) {
    // F11 takes the caller's remaining time, which ends the visit without an answer to the
    // question.
    p.keyboard.keys.push_back(ExtendedKey(scan::kF11));
  });
  s.Run();
  EXPECT_EQ(s.platform.screen.At(24, 79).fg, 16);
  // The whole 300 seconds now count as used. The last seven characters are columns 74 to 80, so
  // column 79, checked above for blinking, is the final digit.
  EXPECT_EQ(s.platform.screen.RowText(24).substr(73), "   300 ");
}

// In the editor HOME also lists the macros on rows 14-22, and HOME again blanks those rows.
TEST(StatusBar, HomeInTheEditorListsTheMacrosAndBlanksThemAgain) {
  DoorScenario s;
  // F1 and F3 have a text and F2 has none, which shows both marks in the list: ">" for a macro
  // that is set and "-" for an empty one.
  s.Write("BRIMQUIL.CFG", "F1:Hi there\r\nF3:Bye\r\n");
  std::vector<std::string> listed, blanked;
  std::string macroBar, editorBar;
  s.platform.OnScreenKeys("Post a AutoMessage", {"Y"});
  s.platform.WhenScreenShows("Write your AutoMessage.", [&](FakePlatform& p) {
    p.keyboard.keys.push_back(ExtendedKey(scan::kHome));
    // The steps are nested because each needs the screen left by the one before: the list is read
    // 10 ms after the first HOME, the blanked rows 10 ms after the second, and then Escape leaves
    // the editor.
    p.CallAt(p.Now() + 10, [&](FakePlatform& p) {
      for (int row = 14; row <= 22; ++row) listed.push_back(p.screen.RowText(row));
      macroBar = p.screen.RowText(24);
      p.keyboard.keys.push_back(ExtendedKey(scan::kHome));
      p.CallAt(p.Now() + 10, [&](FakePlatform& p) {
        for (int row = 14; row <= 22; ++row) blanked.push_back(p.screen.RowText(row));
        editorBar = p.screen.RowText(24);
        p.keyboard.keys.push_back("\x1b");
        DeclineNextQuestion(p);
      });
    });
  });
  s.Run();
  // This must stop the test on failure, since the lines below index into the list, which stays
  // empty if the editor did not open.
  ASSERT_EQ(listed.size(), 9u);
  EXPECT_EQ(listed[0], Pad(" > F1 = Hi there", 80));
  EXPECT_EQ(listed[1], Pad(" - F2 = ", 80));
  EXPECT_EQ(listed[2], Pad(" > F3 = Bye", 80));
  EXPECT_EQ(listed[8], Pad(" - F9 = ", 80));
  EXPECT_TRUE(macroBar.starts_with("  F10 = Add 60 Seconds")) << macroBar;
  for (const auto& row : blanked) EXPECT_EQ(row, std::string(80, ' '));
  // Offset 31 is just past the separator in column 31, where the editor's bar has the message
  // length in place of the version.
  EXPECT_EQ(editorBar.substr(31, 14), " Msg Length: 0") << editorBar;
}

}  // namespace
}  // namespace brim::test
