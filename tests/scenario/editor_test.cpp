// The editor: its screen, typing, macros, erasing, the repeated question, the save menu, the
// give-ups and the time-outs, in virtual time.

#include <gtest/gtest.h>

#include "scenario/visit.h"
#include "shared/activity_log.h"
#include "shared/store.h"
#include "shared/text.h"
#include "support/door_probe.h"

namespace brim::test {
namespace {

// Drops the mark in column 1 and the padding, so the tests compare the bare wording of row 10.
std::string Notice(const FakePlatform& p) {
  return TrimBlanks(p.screen.RowText(10).substr(1));
}

// Counts the board's questions (not the editor's own): "Y" at the first, "N" at the second.
struct Questions {
  // The callbacks keep a pointer to this object, so it must stay alive and in place until Run has
  // ended.
  explicit Questions(FakePlatform& p) { Next(p); }
  void Next(FakePlatform& p) {
    p.WhenScreenShows("Post a AutoMessage (Y/[N]) _", [this](FakePlatform& p) {
      // The editor's repeated question has the same wording; the "Last AutoMessage Posted" label
      // on the screen tells it apart. It is not counted, and the wait is set again for the next
      // one.
      if (p.ScreenShows("Last AutoMessage Posted")) return Next(p);
      times.push_back(p.Now());
      p.keyboard.keys.push_back(times.size() == 1 ? "Y" : "N");
      // A wait fires once, so it is renewed after the first question; after the second nothing
      // more is awaited.
      if (times.size() == 1) Next(p);
    });
  }
  std::vector<MonoMs> times;
};

// Three blanks separate the labels: "No Cussing" fills columns 7 to 16, so the next starts at 20.
// Without "No Name Calling", "No Advertising" moves up to 20 and ends at 33, which puts "No
// Illegal Posts" at 37 instead of 55.
TEST(Editor, ScreenLayout) {
  const struct {
    std::array<bool, 5> off;
    std::vector<std::pair<int, std::string>> labels;
  } cases[] = {
      {{},
       {{7, "No Cussing"},
        {20, "No Name Calling"},
        {38, "No Advertising"},
        {55, "No Illegal Posts"}}},
      {{false, false, true, false, false},
       {{7, "No Cussing"}, {20, "No Advertising"}, {37, "No Illegal Posts"}}},
  };
  for (const auto& c : cases) {
    DoorScenario s;
    s.Write(kStoreFileName, StoreLine("Old Poster", "old text"));
    DoorProbe(s.Prepare()).settings().ScanOff = c.off;
    s.platform.OnScreenKeys("Post a AutoMessage", {"Y"});
    std::string shot;
    s.platform.WhenScreenShows("Write your AutoMessage.", [&](FakePlatform& p) {
      shot = p.ScreenText();
      p.keyboard.keys.push_back("\x1b");
      DeclineNextQuestion(p);
    });
    s.Run();
    std::vector<std::string> rows;
    // Splits the picture into rows, so rows[1] is screen row 2. It relies on a newline after the
    // last row too: at then becomes shot.size() and the loop ends.
    for (size_t at = 0; at < shot.size(); at = shot.find('\n', at) + 1) {
      rows.push_back(shot.substr(at, shot.find('\n', at) - at));
    }
    for (const auto& [col, label] : c.labels) {
      EXPECT_EQ(rows[1].substr(col - 1, label.size()), label) << shot;
    }
    EXPECT_EQ(rows[3].substr(0, 24), "Last AutoMessage Posted:");
    EXPECT_EQ(rows[5].substr(0, 40), "Posted By: Old Poster on January 5, 1996");
    EXPECT_EQ(rows[6].substr(0, 8), "old text");
    EXPECT_EQ(rows[8].substr(0, 40), "\xFE 5 Minutes to type your AutoMessage.   ");
    EXPECT_EQ(rows[9].substr(0, 25), "\xFE Write your AutoMessage.");
  }
}

TEST(Editor, TheLabelsTakeTheirCategoryColours) {
  DoorScenario s;
  s.platform.OnScreenKeys("Post a AutoMessage", {"Y"});
  std::array<int, 4> colours{};
  s.platform.WhenScreenShows("Write your AutoMessage.", [&](FakePlatform& p) {
    int i = 0;
    for (int col : {7, 20, 38, 55}) colours[i++] = p.screen.At(2, col).fg;
    p.keyboard.keys.push_back("\x1b");
    DeclineNextQuestion(p);
  });
  s.Run();
  EXPECT_EQ(colours, (std::array<int, 4>{14, 10, 11, 13}));
}

// A macro's characters come one per pass as if typed; keys read meanwhile are lost, so each
// batch here follows once the one before is typed.
TEST(Editor, MacrosTabAndUnlistedKeys) {
  DoorScenario s;
  DoorProbe probe(s.Prepare());
  probe.settings().MacroTexts[3] = "Hello ^world~";
  s.platform.OnScreenKeys("Post a AutoMessage", {"Y"});
  s.platform.WhenScreenShows("Write your AutoMessage.", [](FakePlatform& p) {
    // MacroTexts is counted from 1 here, so the third function key, kF1 + 2, plays entry 3.
    p.keyboard.keys.push_back(ExtendedKey(scan::kF1 + 2));
    p.CallAt(p.Now() + 10, [](FakePlatform& p) { p.keyboard.keys.push_back("\t"); });
    p.CallAt(p.Now() + 20, [](FakePlatform& p) {
      // Of this batch a, $ and 5 enter the post and Enter opens the save menu; the other keys must
      // leave no trace.
      for (Key key : {Key("a"), Key("~"), ExtendedKey(scan::kEnd), Key("\x7f"), Key("\x01"),
                      Key("^"), Key("$"), Key("5"), Key("\r")}) {
        p.keyboard.keys.push_back(key);
      }
    });
  });
  std::string scanText;
  s.platform.WhenScreenShows("[S]ave", [&](FakePlatform& p) {
    scanText = probe.post().ScanText;
    p.keyboard.keys.push_back("S");
  });
  s.Run();
  // The scan copy is in upper case, with $ turned into S and 5 into #. Both texts lack the macro's
  // ^ and ~, and Tab adds five blanks: 11 + 5 + 3 = 19 characters.
  EXPECT_EQ(scanText, "HELLO WORLD     AS#");
  EXPECT_EQ(s.Read(kStoreFileName), "~01-05-1996~Hello world     a$5\r\n");
}

// The sysop's bar follows the post on the next counted second.
TEST(Editor, TheEditorBarShowsLengthLastKeyAndScanner) {
  DoorScenario s;
  PostWith(s, "a$5");
  std::string top, bottom;
  s.platform.WhenScreenShows("Write your AutoMessage.", [&](FakePlatform& p) {
    p.CallAt(p.Now() + 2000, [&](FakePlatform& p) {
      top = p.screen.RowText(24);
      bottom = p.screen.RowText(25);
      p.keyboard.keys.push_back("\x1b");
      DeclineNextQuestion(p);
    });
  });
  s.Run();
  // The length has two digits, 03 for the three characters, and the scanner field has ten places:
  // AS# and seven dashes.
  EXPECT_EQ(top.substr(31, 30), " Msg Length: 03   Last Key: 5 ");
  EXPECT_EQ(bottom.substr(31, 30), " Primary Scanner:  AS#------- ");
}

// The 76th character opens the save menu without Enter. C takes it back and leaves the cursor on
// column 76; the "!" typed there is again the 76th, so the menu opens once more and S stores 76
// characters.
TEST(Editor, TheSeventySixthCharacterOpensTheMenuAndContinueRemovesIt) {
  DoorScenario s;
  DoorProbe probe(s.Prepare());
  const std::string text(76, 'x');
  PostWith(s, text);
  int cursorCol = 0;
  std::string afterContinue;
  s.platform.WhenScreenShows("[S]ave", [&](FakePlatform& p) {
    p.keyboard.keys.push_back("C");
    p.WhenScreenShows("Write your AutoMessage.", [&](FakePlatform& p) {
      cursorCol = p.screen.Col();
      afterContinue = probe.post().PostText;
      EXPECT_EQ(p.screen.At(12, 76).ch, ' ');
      EXPECT_EQ(p.screen.At(12, 75).ch, 'x');
      Type(p, "!");
      p.OnScreenKeys("[S]ave", {"S"});
    });
  });
  s.Run();
  EXPECT_EQ(afterContinue, std::string(75, 'x'));
  EXPECT_EQ(cursorCol, 76);
  EXPECT_EQ(s.Read(kStoreFileName), "~01-05-1996~" + std::string(75, 'x') + "!\r\n");
}

TEST(Editor, RestartEmptiesTheField) {
  DoorScenario s;
  PostWith(s, "first\r");
  s.platform.WhenScreenShows("[S]ave", [](FakePlatform& p) {
    p.keyboard.keys.push_back("R");
    p.WhenScreenShows("Write your AutoMessage.", [](FakePlatform& p) {
      EXPECT_EQ(TrimBlanks(p.screen.RowText(12)), "");
      Type(p, "second\rS");
    });
  });
  s.Run();
  EXPECT_EQ(s.Read(kStoreFileName), "~01-05-1996~second\r\n");
}

TEST(Editor, BackspaceAndCursorLeftEraseTheLastCharacter) {
  for (Key erase : {Key("\b"), ExtendedKey(scan::kLeft)}) {
    DoorScenario s;
    DoorProbe probe(s.Prepare());
    probe.OpenRemote();
    s.platform.OnScreenKeys("Post a AutoMessage", {"Y"});
    std::string sent, postText, scanText;
    s.platform.OnScreenKeys("Write your AutoMessage.", {"a", "b"});
    s.platform.WhenScreenShows("ab", [&](FakePlatform& p) {
      // Pending output is flushed and dropped first, so sent holds the bytes of the erase alone.
      p.link.Flush();
      p.link.sent.clear();
      p.keyboard.keys.push_back(erase);
      p.CallAt(p.Now() + 1, [&](FakePlatform& p) {
        p.link.Flush();
        sent = p.link.sent;
        postText = probe.post().PostText;
        scanText = probe.post().ScanText;
        p.keyboard.keys.push_back("\x1b");
        DeclineNextQuestion(p);
      });
    });
    probe.RunFrom(Stage::Board);
    // After "ab" the cursor is on column 3. It steps back to 2, a blank covers the b and moves it
    // to 3 again, and the last sequence puts it at row 12, column 2.
    EXPECT_EQ(sent, "\x1b[1D \x1b[12;2H");
    EXPECT_EQ(postText, "a");
    EXPECT_EQ(scanText, "A");
  }
}

TEST(Editor, ErasingEverythingAsksAgainAndYesGivesAnEmptyField) {
  DoorScenario s;
  // The first backspace erases the a; the second finds an empty field and brings up the question.
  PostWith(s, "a\b\b");
  s.platform.WhenScreenShows("\xFE Post a AutoMessage (Y/[N]) _", [](FakePlatform& p) {
    // Row 10 is the editor's notice row; without a store the board's own question would stand on
    // row 5.
    EXPECT_EQ(p.screen.Row(), 10);
    p.keyboard.keys.push_back("y");
    p.WhenScreenShows("Write your AutoMessage.", [](FakePlatform& p) {
      EXPECT_EQ(TrimBlanks(p.screen.RowText(12)), "");
      EXPECT_EQ(p.screen.Col(), 1);
      Type(p, "ok\rS");
    });
  });
  s.Run();
  EXPECT_EQ(s.Read(kStoreFileName), "~01-05-1996~ok\r\n");
}

// ESC, "A" in the save menu, an empty Enter and "N" at the repeated question give the post up:
// " Aborted." for two seconds, then the board asks again.
TEST(Editor, GiveUpsShowAbortedAndAskAgain) {
  // The five ways out are ESC while typing, A in the menu, Enter on an empty field, N at the
  // repeated question, and ESC in the menu.
  for (const char* keys : {"abc\x1b", "abc\rA", "\r", "\bN", "abc\r\x1b"}) {
    DoorScenario s;
    Questions questions(s.platform);
    s.platform.WhenScreenShows("Write your AutoMessage.",
                               [keys](FakePlatform& p) { Type(p, keys); });
    MonoMs aborted = 0;
    // This wait fires once and so keeps the time of the editor's notice, though the final N at the
    // board ends in an "Aborted." line too.
    s.platform.WhenScreenShows("\xFE Aborted.", [&](FakePlatform& p) { aborted = p.Now(); });
    s.Run();
    ASSERT_EQ(questions.times.size(), 2u) << keys;
    EXPECT_GT(aborted, questions.times[0]);
    EXPECT_NEAR(static_cast<double>(questions.times[1] - aborted), 2000, 1000) << keys;
    EXPECT_FALSE(s.Exists(kStoreFileName));
    EXPECT_FALSE(s.Exists(kMessageFileName));
  }
}

TEST(Editor, IdleWarningsAndTheDropAtSixtySeconds) {
  DoorScenario s;
  DoorProbe probe(s.Prepare());
  Questions questions(s.platform);
  std::map<int, std::pair<std::string, int>> seen;  // second: notice and the mark's colour
  s.platform.WhenScreenShows("Write your AutoMessage.", [&](FakePlatform& p) {
    // Idle seconds are counted on the clock's whole seconds, the first of them partly.
    for (int at : {5, 11, 41, 51, 60}) {
      p.CallAt(p.Now() + at * 1000 + 500, [&seen, at](FakePlatform& p) {
        seen[at] = {Notice(p), p.screen.At(10, 1).fg};
      });
    }
  });
  s.Run();
  EXPECT_EQ(seen[5], std::make_pair(std::string("Write your AutoMessage."), 10));
  // By 11 seconds the mark blinks, 26 being 10 plus 16; by 41 and 51 the wording gets louder, and
  // at 60 the post is dropped, with 28 as 12 plus 16.
  EXPECT_EQ(seen[11], std::make_pair(std::string("Write your AutoMessage."), 26));
  EXPECT_EQ(seen[41], std::make_pair(std::string("Write your AutoMessage NOW!!"), 26));
  EXPECT_EQ(seen[51], std::make_pair(std::string("WRITE YOUR AUTOMESSAGE NOW!!"), 26));
  EXPECT_EQ(seen[60], std::make_pair(std::string("Aborted."), 28));
  EXPECT_EQ(probe.board().PendingCommand, "~INACT~");
  ASSERT_EQ(questions.times.size(), 2u);  // the question again
  // The 60 idle seconds and the 2 of the "Aborted." notice make 62; the accepted range runs from
  // 62 to 66 seconds.
  EXPECT_NEAR(static_cast<double>(questions.times[1] - questions.times[0]), 64000, 2000);
}

TEST(Editor, AKeyAfterAWarningBringsTheNoticeBackAndRestartsTheIdleCount) {
  DoorScenario s;
  Questions questions(s.platform);
  std::string at46, at104;
  MonoMs start = 0;
  s.platform.WhenScreenShows("Write your AutoMessage.", [&](FakePlatform& p) {
    start = p.Now();
    p.CallAt(start + 45000, [](FakePlatform& p) { Type(p, "x"); });
    p.CallAt(start + 46000, [&](FakePlatform& p) { at46 = Notice(p); });
    // This is 59 seconds after the key, so the last warning shows and the drop is still to come.
    // Had the count not restarted, the post would have been dropped at 60.
    p.CallAt(start + 104000, [&](FakePlatform& p) { at104 = Notice(p); });
  });
  s.Run();
  EXPECT_EQ(at46, "Write your AutoMessage.");
  EXPECT_EQ(at104, "WRITE YOUR AUTOMESSAGE NOW!!");
  ASSERT_EQ(questions.times.size(), 2u);
  EXPECT_NEAR(static_cast<double>(questions.times[1] - start), 45000 + 60000 + 2000, 2000);
}

TEST(Editor, TheSaveMenuAndTheQuestionTimeOutToo) {
  // Enter after text opens the save menu, and backspace in an empty field opens the question. Both
  // then get no key and must give up after the same idle time as typing.
  for (const char* keys : {"abc\r", "\b"}) {
    DoorScenario s;
    Questions questions(s.platform);
    s.platform.WhenScreenShows("Write your AutoMessage.",
                               [keys](FakePlatform& p) { Type(p, keys); });
    s.Run();
    ASSERT_EQ(questions.times.size(), 2u) << keys;
    EXPECT_NEAR(static_cast<double>(questions.times[1] - questions.times[0]), 64000, 2000);
  }
}

TEST(Editor, TimeRunningOutEndsTimeExpiredAtTheBoard) {
  DoorScenario s;
  DoorProbe probe(s.Prepare());
  probe.caller().MinutesLeft = "1";
  std::string minutesAtStart, minutesLater;
  PostWith(s, "a");
  s.platform.WhenScreenShows("Write your AutoMessage.", [&](FakePlatform& p) {
    minutesAtStart = TrimBlanks(p.screen.RowText(9));
    // A key every 15 seconds keeps the idle count far below 60, so the caller's one minute is what
    // runs out.
    for (int at = 15; at <= 90; at += 15)
      p.CallAt(p.Now() + at * 1000, [](FakePlatform& p) { Type(p, "b"); });
    p.CallAt(p.Now() + 30000,
             [&](FakePlatform& p) { minutesLater = TrimBlanks(p.screen.RowText(9)); });
  });
  s.Run();
  EXPECT_EQ(minutesAtStart, "\xFE 1 Minute to type your AutoMessage.");
  // After 30 seconds less than a whole minute is left, which is shown as 0.
  EXPECT_EQ(minutesLater, "\xFE 0 Minute to type your AutoMessage.");
  // The editor leaves ~OT~ for the board, where the visit ends with TIMEOUT; the unsaved text is
  // dropped.
  EXPECT_EQ(probe.board().PendingCommand, "~OT~");
  EXPECT_EQ(s.door->Board().EndState, "TIMEOUT");
  EXPECT_TRUE(s.platform.ScreenShows("Time Expired.")) << s.platform.ScreenText();
  EXPECT_FALSE(s.Exists(kStoreFileName));
}

TEST(Editor, DeletionKeysInTheEditorGoToTheBoard) {
  DoorScenario s;
  s.Write(kStoreFileName, StoreLine("A", "one") + StoreLine("B", "two"));
  Questions questions(s.platform);
  s.platform.WhenScreenShows("Write your AutoMessage.", [](FakePlatform& p) {
    Type(p, "typed");
    // Alt-F12 abandons the typed text and takes effect at the board: the oldest record, A, goes, B
    // stays, and the question comes again.
    p.keyboard.keys.push_back(ExtendedKey(scan::kAltF12));
  });
  s.Run();
  ASSERT_EQ(questions.times.size(), 2u);
  EXPECT_EQ(s.Read(kStoreFileName), StoreLine("B", "two"));
  EXPECT_NE(s.Read(kLogFileName).find("Deleted Posted AutoMessage(s)!"), std::string::npos);
}

}  // namespace
}  // namespace brim::test
