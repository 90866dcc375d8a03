// Start-up for a caller: settings, switches, the drop file, the title and the countdown.

#include <gtest/gtest.h>

#include "platform/caller_line/utf8_link.h"
#include "platform/diagnostics.h"
#include "support/golden.h"
#include "support/scenario.h"

namespace brim::test {
namespace {

// The lines of a drop file for a remote caller on COM1 at 2400 baud with ANSI graphics. A test
// changes the fields it is about before it calls Bytes(), which builds the text anew from their
// current values.
struct DropLines {
  std::string port = "COM1";
  std::string speed = "2400 BAUD,N,8,1";
  std::string first = "JOHN", last = "SMITH";
  std::string graphics = "1";
  std::string end = "\r\n";
  std::string Bytes() const {
    std::string bytes;
    // The reader goes by position, so the order matters: port and speed are the fourth and fifth
    // lines, the caller's name the seventh and eighth, graphics the tenth, the access level 100
    // and the 30 minutes left the last two.
    for (const std::string& line :
         {std::string("THE BBS"), std::string("SYS"), std::string("OP"), port, speed,
          std::string("0"), first, last, std::string("SPRINGFIELD"), graphics, std::string("100"),
          std::string("30")}) {
      // The last line gets its ending too, so a test can append a further line straight to the
      // result.
      bytes += line + end;
    }
    return bytes;
  }
};

std::string TrimBlanksRight(std::string text) {
  // For a text that is empty or all blanks the search returns npos, and npos + 1 wraps to 0, so
  // the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The row on which the screen shows text, or 0.
int RowShowing(const LocalScreen& screen, std::string_view text) {
  // Rows count from 1, which leaves 0 free to mean "not found". With the text on several rows, the
  // topmost one is returned.
  for (int row = 1; row <= LocalScreen::kRows; ++row) {
    if (screen.RowText(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

// Runs to the board's question, answers N, and keeps the screen as it was at the question.
struct Visit : DoorScenario {
  LocalScreen atCountdown;
  // -1 stays in place when the text was not shown during the run; the quick mode and hang-up tests
  // rely on that.
  MonoMs countdownShown = -1, boardShown = -1;
  explicit Visit() {
    platform.Watch("[Delaying]", [this](FakePlatform& p) {
      atCountdown = p.screen;
      countdownShown = p.Now();
    });
    platform.Watch("Post a AutoMessage", [this](FakePlatform& p) {
      boardShown = p.Now();
      // Without this N the board's question would have no answer from the keyboard.
      p.keyboard.keys.push_back("N");
    });
  }
};

// The banner's sweep runs at a pace a watching sysop can see; with no one to see it, start-up
// does not wait for it, and the banner line is the same.
TEST(StartupBanner, TheSweepIsPacedOnlyWhileSomeoneSeesTheConsole) {
  MonoMs shown[2];
  std::string bannerRow[2];
  // The flag doubles as the index: 0 holds the run that nobody watches, 1 the watched one.
  for (bool seen : {false, true}) {
    Visit v;
    v.platform.consoleSeen = seen;
    // The bottom row is copied while start-up is still on the screen, since the sysop's bars take
    // over the bottom rows later.
    v.platform.Watch("LOCAL Viewing Only", [&](FakePlatform& p) {
      bannerRow[seen] = p.screen.RowText(LocalScreen::kRows);
    });
    // /Q leaves out the countdown, so the two times can differ by the sweep alone.
    v.Run("/Q");
    shown[seen] = v.boardShown;
  }
  const std::string banner = ">>> BRIMQUILL v1.O - AutoMessage Door <<<";
  // The sweep takes 8 ms for one character of the banner: 41 characters make 328 ms between the
  // two runs.
  EXPECT_EQ(shown[true] - shown[false], static_cast<MonoMs>(banner.size()) * 8);
  EXPECT_NE(bannerRow[false].find(banner), std::string::npos) << bannerRow[false];
  EXPECT_EQ(bannerRow[false], bannerRow[true]);
}

TEST(StartupSwitches, ConfigurationSwitchesComeFirstAndTagsEndInColumn76) {
  Visit v;
  // CL: in the configuration holds switches just as the command line does. With /K here and /U on
  // the command line, both must take effect, /K on row 7 and /U below it on row 8.
  v.Write("BRIMQUIL.CFG", "CL:/K\r\n");
  EXPECT_EQ(v.Run("/U"), 0);
  const LocalScreen& screen = v.atCountdown;
  const int keep = RowShowing(screen, " Door file extensions left in orginal state.");
  const int unknown = RowShowing(screen, " UNKNOWN Mode (ANONYMOUS Users)");
  ASSERT_EQ(keep, 7) << v.platform.ScreenText();
  EXPECT_EQ(unknown, 8);
  // RowText is a string that counts from 0 while At counts columns from 1: offset 72 with length 4
  // is columns 73 to 76, so the closing bracket is the cell At(keep, 76) below.
  EXPECT_EQ(screen.RowText(keep).substr(72, 4), "(/K)");
  EXPECT_EQ(screen.RowText(unknown).substr(72, 4), "(/U)");
  EXPECT_EQ(screen.At(keep, 76).fg, 8);
  EXPECT_EQ(screen.At(keep, 1).fg, 10);
  EXPECT_TRUE(v.door->Settings().KeepDropFile);
  EXPECT_TRUE(v.door->Settings().AnonymousMode);
}

TEST(StartupSwitches, TheFirstAlarmIsQueuedToPlayWhileStartUpGoesOn) {
  struct Case {
    const char* tail;
    int high, low;
  } cases[] = {{"/A1 /A2", 1000, 500}, {"/ALARM2", 2000, 1000}};
  for (const Case& c : cases) {
    Visit v;
    EXPECT_EQ(v.Run(c.tail), 0);
    std::vector<ToneRecord> expected;
    // One round is four high and low pairs of half a tick each and a rest of 12 ticks, 8 * 0.5 +
    // 12 = 16, so five rounds last 80 ticks.
    for (int round = 0; round < 5; ++round) {
      for (int pair = 0; pair < 4; ++pair) {
        expected.push_back({c.high, 0.5, true});
        expected.push_back({c.low, 0.5, true});
      }
      expected.push_back({0, 12, true});
    }
    EXPECT_EQ(v.platform.sound.tones, expected) << c.tail;
    EXPECT_EQ(RowShowing(v.atCountdown, "Automatic ALARM"), 7);
    // The board is up before the alarm's 80 ticks have played.
    EXPECT_LT(v.boardShown, 80 / 18.2 * 1000);
  }
}

TEST(StartupDropFile, SearchFindsTheOnlyFileAfterRemovingAnEmptyOne) {
  Visit v;
  // An empty drop file holds no caller. The search must delete it and go on to the next name
  // instead of stopping there.
  v.Write("DORINFO1.DEF", "");
  v.Write("DORINFO5.DEF", DropLines{}.Bytes());
  v.Write("DORINFO5.OLD", "an older drop file");
  EXPECT_EQ(v.Run(), 0);
  // The .OLD file of an earlier visit is in the way of the rename. It must be replaced, and the
  // read below shows that its content is now that of the new drop file.
  EXPECT_EQ(v.Files(), (std::vector<std::string>{"DORINFO5.OLD"}));
  EXPECT_EQ(v.Read("DORINFO5.OLD"), DropLines{}.Bytes());
  const int row = RowShowing(v.atCountdown, "Searching for... DORINF");
  ASSERT_GT(row, 0);
  // The 32 characters are the square, the 18 of " Searching for... ", the 12 of the file name and
  // one blank, so the row must have stopped at the name that was found.
  EXPECT_EQ(v.atCountdown.RowText(row).substr(0, 32),
            std::string(1, '\xFE') + " Searching for... DORINFO5.DEF ");
  EXPECT_EQ(RowShowing(v.atCountdown, " Reading DORINFO5.DEF..."), row + 1);
  EXPECT_EQ(v.door->Caller().SessionMode, "REMOTE");
}

TEST(StartupDropFile, NoDropFileMeansLocalAndNothingIsLeftBehind) {
  Visit v;
  EXPECT_EQ(v.Run(), 0);
  EXPECT_TRUE(v.Files().empty());
  // DOOR32.SYS with its three blanks takes 13 characters, as many as a DORINFO name with one
  // blank. This shows that no tail of the longer name is left on the row.
  const int row = RowShowing(v.atCountdown, "Searching for... DOOR32.SYS   ");
  ASSERT_GT(row, 0) << v.platform.ScreenText();
  EXPECT_EQ(RowShowing(v.atCountdown, " NEW DORINFO_.DEF File NOT Found..."), row + 1);
  // 28 is colour 12 with 16 added, and the added 16 makes the text blink.
  EXPECT_EQ(v.atCountdown.At(row + 1, 1).fg, 28);
  EXPECT_EQ(RowShowing(v.atCountdown, " LOCAL Viewing Only (Detail Level: 3 of 3)"), row + 2);
  EXPECT_FALSE(v.platform.link.everOpened);
}

TEST(StartupDropFile, KeepAndLocalLeaveTheFileAsItIs) {
  for (const char* tail : {"/KEEP", "/L"}) {
    Visit v;
    v.Write("DORINFO1.DEF", DropLines{}.Bytes());
    EXPECT_EQ(v.Run(tail), 0);
    EXPECT_EQ(v.Files(), (std::vector<std::string>{"DORINFO1.DEF"})) << tail;
  }
  // This second local visit looks at the screen: /L leaves the file alone because it does not
  // search at all, and the caller's port stays closed.
  Visit local;
  local.Write("DORINFO1.DEF", DropLines{}.Bytes());
  local.Run("/L");
  EXPECT_EQ(RowShowing(local.atCountdown, "Searching for... DORINF"), 0);
  EXPECT_FALSE(local.platform.link.everOpened);
}

TEST(StartupDropFile, ANamedDropFileInANodeFolderIsRenamedBesideIt) {
  Visit v;
  std::filesystem::create_directory(v.dir.Path() / "node1");
  DropLines lines;
  // Bare line feeds and a thirteenth line must not disturb the reader; the name and the minutes
  // checked below come from their usual places.
  lines.end = "\n";
  WriteBytes(v.dir.Path() / "node1/DORINFO1.DEF", lines.Bytes() + "an extra line\n");
  v.Write("DORINFO2.DEF", DropLines{}.Bytes());
  // The new door replaces the scenario's own but uses the same platform, so the callbacks set by
  // Visit still fire. The drop file's path is relative to the work directory.
  v.door = std::make_unique<Door>(v.platform,
                                  DoorOptions{"", WorkDir(v.dir.Path()), "node1/DORINFO1.DEF"});
  EXPECT_EQ(v.door->Run(), 0);
  EXPECT_TRUE(std::filesystem::exists(v.dir.Path() / "node1/DORINFO1.OLD"));
  EXPECT_FALSE(std::filesystem::exists(v.dir.Path() / "node1/DORINFO1.DEF"));
  EXPECT_TRUE(v.Exists("DORINFO2.DEF"));  // not searched for
  EXPECT_GT(RowShowing(v.atCountdown, "Searching for... node1/DORINFO1.DEF"), 0);
  EXPECT_EQ(v.door->Caller().FirstName, "JOHN");
  EXPECT_EQ(v.door->Caller().MinutesLeft, "30");
  EXPECT_EQ(v.door->Caller().SessionMode, "REMOTE");
}

TEST(StartupDropFile, SpeedZeroIsALocalLogon) {
  Visit v;
  DropLines lines;
  // A speed of 0 makes the visit local even though the file names COM1. The file still counts as
  // used and is renamed, unlike with /L.
  lines.speed = "0 BAUD,N,8,1";
  lines.graphics = "0";
  v.Write("DORINFO1.DEF", lines.Bytes());
  EXPECT_EQ(v.Run(), 0);
  EXPECT_TRUE(v.Exists("DORINFO1.OLD"));
  EXPECT_FALSE(v.platform.link.everOpened);
  EXPECT_EQ(v.door->Caller().SessionMode, "LOCAL");
  const int row = RowShowing(
      v.atCountdown, " Baud Rate: 0  Com Port: 1  (Local Viewing Only) (Detail Level: 3 of 3)");
  ASSERT_GT(row, 0) << v.platform.ScreenText();
  EXPECT_EQ(v.atCountdown.At(row, 1).fg, 11);
  // The separator below is in colour though the caller has no ANSI.
  EXPECT_EQ(v.atCountdown.At(row + 1, 1).fg, 15);
  EXPECT_EQ(v.atCountdown.At(row + 1, 1).ch, '\xC4');
}

TEST(StartupPort, OpensWithTheDropFilesLineParameters) {
  struct Case {
    const char* speed;
    const char* port;
    const char* tail;
    LineParams params;
    const char* parityShown;
  } cases[] = {
      {"9600 BAUD,O,7,2", "COM2", "", {2, 7, 1, 2, 9600, 0, false}, "Odd"},
      {"2400 BAUD,X,8,1", "COM12", "/H3 /F", {12, 8, 0, 1, 2400, 3, true}, ""},
  };
  for (const Case& c : cases) {
    Visit v;
    DropLines lines;
    lines.speed = c.speed;
    lines.port = c.port;
    v.Write("DORINFO1.DEF", lines.Bytes());
    EXPECT_EQ(v.Run(c.tail), 0);
    const LineParams& p = v.platform.link.params;
    EXPECT_EQ(std::tie(p.port, p.dataBits, p.parity, p.stopBits, p.speed, p.handshake, p.fossil),
              std::tie(c.params.port, c.params.dataBits, c.params.parity, c.params.stopBits,
                       c.params.speed, c.params.handshake, c.params.fossil))
        << c.speed;
    const int parity = RowShowing(v.atCountdown, "    Parity.........");
    ASSERT_GT(parity, 0);
    // Both sides are trimmed because an empty parity name leaves the expected text ending in a
    // blank, while the screen row is filled with blanks to its full width.
    EXPECT_EQ(TrimBlanksRight(v.atCountdown.RowText(parity)),
              TrimBlanksRight(std::string("    Parity......... ") + c.parityShown));
  }
}

TEST(StartupPort, OpeningNoteAndFields) {
  Visit v;
  v.Write("DORINFO1.DEF", DropLines{}.Bytes());
  EXPECT_EQ(v.Run(), 0);
  const int note = RowShowing(v.atCountdown, " Opening COM1 at 2400 Baud (Detail Level:1 of 3)");
  ASSERT_GT(note, 0) << v.platform.ScreenText();
  const char* fields[] = {"    Com Port....... 1",
                          "    Parity......... None",
                          "    Word Length.... 8",
                          "    Bits........... 1",
                          "    HandShaking.... 0 (No HandShaking)",
                          "    Fossil......... Inactive"};
  // The six fields stand directly below the note in this order, on rows note + 1 to note + 6,
  // which puts the separator on note + 7.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(TrimBlanksRight(v.atCountdown.RowText(note + 1 + i)), fields[i]);
  }
  EXPECT_EQ(v.atCountdown.At(note + 7, 1).ch, '\xC4');  // the separator
}

// --utf8=auto: the terminal is asked right after the opening. After the question and its
// erasing, the caller gets exactly the bytes of a door without the question (a PC terminal, or
// none that answers) or of one with --utf8 (a UTF-8 terminal); the choice is on the sysop's
// screen below the line's fields and in the log.
TEST(StartupPort, AnAskedTerminalGetsTheBytesOfTheFormChosenAfterTheQuestion) {
  struct Case {
    const char* what;
    const char* answer;  // at 30 ms from the opening, or none
    bool utf8;
    const char* choice;
    MonoMs later;  // how much later the countdown starts than without the question
  } cases[] = {
      {"a PC terminal", "\x1b[5;3R", false, "CP437 (answered column 3)", 30},
      {"a UTF-8 terminal", "\x1b[5;2R", true, "UTF-8 (answered column 2)", 30},
      {"no answer", nullptr, false, "CP437 (no answer)", ProbeDecoder::kMostWaitMs},
  };
  for (const Case& c : cases) {
    Visit plain, asked;
    for (Visit* v : {&plain, &asked}) v->Write("DORINFO1.DEF", DropLines{}.Bytes());
    // The plain visit is the yardstick. For a UTF-8 terminal it gets the converting link without
    // the question, otherwise the bare link.
    if (c.utf8) {
      plain.platform.WrapLink([](std::unique_ptr<CallerLink> inner) {
        return std::make_unique<Utf8CallerLink>(std::move(inner));
      });
    }
    asked.platform.WrapLink([](std::unique_ptr<CallerLink> inner) {
      return std::make_unique<Utf8CallerLink>(std::move(inner), Utf8CallerLink::Mode::kAsk);
    });
    if (c.answer) {
      // "Fossil." belongs to the last field of the opening and the question follows at once, so
      // the answer arrives 30 ms into the wait.
      asked.platform.Watch("Fossil.", [&](FakePlatform& p) { p.CallerAt(p.Now() + 30, c.answer); });
    }
    std::vector<std::string> notes;
    // The sink is in place for both visits, so exactly one note also shows that the plain visit
    // writes none. It refers to the local vector and must be taken out before that goes out of
    // scope.
    SetDiagnosticSinkForTests([&](Severity, const std::string& line) {
      if (line.find("the caller's terminal: ") != std::string::npos) notes.push_back(line);
    });
    EXPECT_EQ(plain.Run(), 0);
    EXPECT_EQ(asked.Run(), 0);
    SetDiagnosticSinkForTests({});
    // The two bytes C3 A2 are one character in UTF-8 and two in CP437. Started from column 1, the
    // cursor then reports column 2 or column 3. The return and the erase after it clear the line
    // again.
    EXPECT_EQ(asked.CallerBytes(), "\r\xC3\xA2\x1b[6n\r\x1b[K" + plain.CallerBytes()) << c.what;
    const int fossil = RowShowing(asked.atCountdown, "    Fossil......... Inactive");
    ASSERT_GT(fossil, 0) << c.what;
    EXPECT_EQ(TrimBlanksRight(asked.atCountdown.RowText(fossil + 1)),
              std::string("    Terminal....... ") + c.choice)
        << c.what;
    // The extra Terminal row moves the separator one row down, from fossil + 1 to fossil + 2.
    EXPECT_EQ(asked.atCountdown.At(fossil + 2, 1).ch, '\xC4') << c.what;
    EXPECT_EQ(asked.countdownShown - plain.countdownShown, c.later) << c.what;
    ASSERT_EQ(notes.size(), 1u) << c.what;
    EXPECT_TRUE(notes[0].ends_with(std::string("the caller's terminal: ") + c.choice)) << notes[0];
  }
}

TEST(StartupTitle, BothFontsLocalAndRemote) {
  for (const char* font : {"block", "line"}) {
    Visit v;
    // TT:1 selects the line font; with no configuration file the title comes in the block font.
    if (std::string(font) == "line") v.Write("BRIMQUIL.CFG", "TT:1\r\n");
    v.Write("DORINFO1.DEF", DropLines{}.Bytes());
    EXPECT_EQ(v.Run(), 0);
    ExpectGolden(std::string("title_") + font + "_local.txt", ReadableScreen(v.atCountdown, 1, 5));
    // Everything up to the countdown leaves in the first write.
    ExpectGolden(std::string("title_") + font + "_remote.txt",
                 ReadableBytes(v.platform.link.writes.at(0)));
  }
}

TEST(StartupTitle, LineColoursFromTheConfiguration) {
  Visit v;
  // The four colours differ, so a mix-up between the settings shows. The fourth is looked for in
  // the caller's bytes, where colour 2 becomes ANSI code 32 in front of a rule of 78 characters.
  v.Write("BRIMQUIL.CFG", "C1:12\r\nC2:13\r\nC3:14\r\nC4:2\r\n");
  v.Write("DORINFO1.DEF", DropLines{}.Bytes());
  v.Run();
  const LocalScreen& s = v.atCountdown;
  EXPECT_EQ(s.At(1, 1).fg, 12);
  EXPECT_EQ(s.At(3, 1).fg, 13);
  EXPECT_EQ(s.At(3, 32).fg, 14);  // the accent
  EXPECT_EQ(s.At(5, 1).fg, 14);
  const std::string& sent = v.platform.link.writes.at(0);
  EXPECT_NE(sent.find("\x1b[40m\x1b[0;32m" + std::string(78, '\xCD')), std::string::npos);
}

TEST(StartupTitle, CallersWithoutTheAnsiClear) {
  struct Case {
    const char* graphics;
    bool art;
  } cases[] = {{"0", false}, {"2", true}};
  for (const Case& c : cases) {
    Visit v;
    DropLines lines;
    lines.graphics = c.graphics;
    v.Write("DORINFO1.DEF", lines.Bytes());
    EXPECT_EQ(v.Run(), 0);
    const std::string& sent = v.platform.link.writes.at(0);
    // Graphics 0 and 2 both get a form feed to clear the screen in place of the ANSI sequence.
    // They differ in the title art, which is told by the " v" of its version text.
    EXPECT_NE(sent.find("\fLoading...\r\n"), std::string::npos) << c.graphics;
    EXPECT_EQ(sent.find("\x1b[2J"), std::string::npos) << c.graphics;
    EXPECT_EQ(sent.find(" v") != std::string::npos, c.art) << c.graphics;
  }
}

TEST(StartupTitle, ACarrierLostAfterTheOpeningEndsTheVisit) {
  DoorScenario s;
  s.Write("DORINFO1.DEF", DropLines{}.Bytes());
  // The carrier is gone from time 0, yet start-up still reads and renames the drop file before the
  // loss ends the visit, and the exit code remains 0.
  s.platform.HangupAt(0);
  EXPECT_EQ(s.Run(), 0);
  EXPECT_TRUE(s.platform.ScreenShows("Loss of Carrier has been detected."));
  EXPECT_FALSE(s.platform.ScreenShows("Post a AutoMessage"));
  EXPECT_TRUE(s.Exists("DORINFO1.OLD"));
}

TEST(StartupCountdown, DiamondsOnePerSecond) {
  struct Case {
    const char* config;
    int diamonds;
  } cases[] = {{"", 3}, {"DE:0\r\n", 3}, {"DE:1\r\n", 3}, {"DE:5\r\n", 5}, {"DE:20\r\n", 10}};
  for (const Case& c : cases) {
    Visit v;
    if (*c.config) v.Write("BRIMQUIL.CFG", c.config);
    EXPECT_EQ(v.Run(), 0);
    const int row = RowShowing(v.atCountdown, "[Delaying] [");
    ASSERT_GT(row, 0) << c.config;
    const std::string text = v.atCountdown.RowText(row);
    // "[Delaying] [" is 12 characters long, so offset 12 is the first diamond. Including the
    // closing bracket rules out a longer row of diamonds.
    EXPECT_EQ(text.substr(12, c.diamonds + 1), std::string(c.diamonds, '\x04') + "]") << c.config;
    // The board's own pause of 0.3 seconds follows the countdown.
    EXPECT_EQ(v.boardShown - v.countdownShown, c.diamonds * 1000 + 290) << c.config;
  }
}

TEST(StartupCountdown, AHangUpDuringTheCountdownEndsItAtTheNextSecond) {
  Visit v;
  v.Write("DORINFO1.DEF", DropLines{}.Bytes());
  // 1500 ms falls in the middle of the second of three seconds, so the countdown is under way but
  // not finished when the line drops.
  v.platform.Watch("[Delaying]", [](FakePlatform& p) { p.HangupAt(p.Now() + 1500); });
  EXPECT_EQ(v.Run(), 0);
  EXPECT_TRUE(v.platform.ScreenShows("Loss of Carrier has been detected."));
  EXPECT_EQ(v.boardShown, -1);
}

TEST(StartupCountdown, SquaresReplaceTheDiamonds) {
  Visit v;
  LocalScreen later;
  // Two squares appear once two of the three default seconds have passed, so the copy must show
  // one diamond still waiting.
  v.platform.Watch("[Delaying] [" + std::string(1, '\xFE') + std::string(1, '\xFE'),
                   [&](FakePlatform& p) { later = p.screen; });
  v.Run();
  const int row = RowShowing(later, "[Delaying]");
  ASSERT_GT(row, 0);
  EXPECT_EQ(later.RowText(row).substr(12, 4), "\xFE\xFE\x04]");
}

TEST(StartupCountdown, QuickModeHasNoCountdown) {
  Visit v;
  EXPECT_EQ(v.Run("/Q"), 0);
  // -1 means that "[Delaying]" did not appear at any moment of the run, not just that it was gone
  // by the end.
  EXPECT_EQ(v.countdownShown, -1);
  EXPECT_GT(v.boardShown, 0);
}

}  // namespace
}  // namespace brim::test
