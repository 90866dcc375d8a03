// Sysop chat from the board's question and from the editor's typing, question and save menu.

#include <gtest/gtest.h>

#include "scenario/visit.h"
#include "shared/cp437.h"
#include "shared/store.h"
#include "shared/text.h"
#include "support/ansi_terminal.h"
#include "support/door_probe.h"
#include "support/scenario.h"

namespace brim::test {
namespace {

const Key kAltC = ExtendedKey(scan::kAltC);

int RowOf(const FakePlatform& p, std::string_view text) {
  for (int row = 1; row <= LocalScreen::kRows; ++row) {
    if (p.screen.RowText(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

// Starts chat at the first question and runs the script in chat, which ends with Leave.
void ChatAtQuestion(DoorScenario& s, std::function<void(FakePlatform&)> inChat) {
  s.platform.OnScreenKeys("Post a AutoMessage", {kAltC});
  s.platform.WhenScreenShows("SysOp Breaking in for Chat...", std::move(inChat));
}

// The sysop leaves chat, and "N" answers the board's question that follows.
void Leave(FakePlatform& p) {
  p.keyboard.keys.push_back("\x1b");
  p.keyboard.keys.push_back("N");
}

TEST(Chat, OpensWithItsMessageFreezesTheClockAndReturnsToTheBoard) {
  DoorScenario s;
  std::string bar, barLater;
  int usedBefore = -1;
  ChatAtQuestion(s, [&](FakePlatform& p) {
    bar = p.screen.RowText(24);
    p.CallAt(p.Now() + 100000, [&](FakePlatform& p) {
      barLater = p.screen.RowText(24);
      Leave(p);
    });
  });
  s.platform.CallAt(900, [&](FakePlatform&) { usedBefore = s.door->Clock().UsedSeconds; });
  s.Run();
  EXPECT_EQ(bar.substr(74, 5), "FROZE");
  EXPECT_EQ(barLater, bar);
  EXPECT_EQ(usedBefore, 0);
  EXPECT_EQ(s.door->Clock().UsedSeconds, 2);  // the exit wait only; chat time is not counted
  EXPECT_EQ(s.door->Board().EndState, "ABORTED");
}

TEST(Chat, TheConfiguredEntryMessage) {
  DoorScenario s;
  DoorProbe(s.Prepare()).settings().ChatMessage = "OH-NO!!..The SysOp entered Chat!";
  s.platform.OnScreenKeys("Post a AutoMessage", {kAltC});
  s.platform.OnScreenKeys("The SysOp entered Chat!", {"\x1b", "N"});
  s.Run();
  EXPECT_TRUE(s.platform.ScreenShows("Aborted."));
}

TEST(Chat, LocalRepliesFollowATypedLineOnly) {
  DoorScenario s;
  int typedRow = 0;
  std::string replyRow, afterEmpty;
  ChatAtQuestion(s, [&](FakePlatform& p) {
    typedRow = RowOf(p, "SysOp Breaking in for Chat...") + 1;
    for (char ch : std::string("hello\r")) p.keyboard.keys.push_back(Key(1, ch));
    p.CallAt(p.Now() + 10, [&](FakePlatform& p) {
      replyRow = p.screen.RowText(typedRow + 1);
      p.keyboard.keys.push_back("\r");
      p.CallAt(p.Now() + 10, [&](FakePlatform& p) {
        afterEmpty = p.screen.RowText(typedRow + 3);
        Leave(p);
      });
    });
  });
  s.Run();
  const std::string replies[] = {"You're real bored.", "Write another AutoPost..GeZ",
                                 "What do you want me to do?  Talk Back?", "Get a life!..Sleep.",
                                 "Quit chatting to yourself...Make some friends."};
  bool isReply = false;
  for (const auto& reply : replies) isReply |= replyRow.rfind(reply, 0) == 0;
  EXPECT_TRUE(isReply) << replyRow;
  EXPECT_EQ(afterEmpty, std::string(80, ' '));
}

TEST(Chat, ABlankPastColumn74WrapsAndColumn80EndsTheLine) {
  DoorScenario s;
  int row = 0;
  std::string line1, line2, line3, line4;
  ChatAtQuestion(s, [&](FakePlatform& p) {
    row = RowOf(p, "SysOp Breaking in for Chat...") + 1;
    std::string typed = std::string(74, 'a') + " b" + std::string(85, 'c');
    for (char ch : typed) p.keyboard.keys.push_back(Key(1, ch));
    p.CallAt(p.Now() + 10, [&](FakePlatform& p) {
      line1 = p.screen.RowText(row);
      line2 = p.screen.RowText(row + 1);
      line3 = p.screen.RowText(row + 2);
      line4 = p.screen.RowText(row + 3);
      Leave(p);
    });
  });
  s.Run();
  EXPECT_EQ(line1, std::string(74, 'a') + std::string(6, ' '));
  EXPECT_EQ(line2, "b" + std::string(78, 'c') + " ");  // column 80 is never written
  // The forced line end ends a typed line, so a local chat gets its reply first.
  EXPECT_NE(line3[0], 'c');
  EXPECT_EQ(line4.substr(0, 8), "ccccccc ");
}

TEST(Chat, TheCallersEscIsOrdinaryAndTheSysopsLeaves) {
  DoorScenario s;
  DoorProbe probe(s.Prepare());
  probe.OpenRemote();
  bool stillInChat = false;
  s.platform.OnScreenKeys("Post a AutoMessage", {kAltC});
  s.platform.WhenScreenShows("SysOp Breaking in for Chat...", [&](FakePlatform& p) {
    p.CallerAt(p.Now(), "\x1bhi~");
    p.CallAt(p.Now() + 10, [&](FakePlatform& p) {
      stillInChat = p.ScreenShows("SysOp Breaking in for Chat...") && p.ScreenShows("hi ");
      Leave(p);
    });
  });
  probe.RunFrom(Stage::Board);
  EXPECT_TRUE(stillInChat);
  // The caller's text is echoed in the remote chat colour; "~" is never shown.
  EXPECT_NE(s.CallerBytes().find("\x1b[1;36mhi"), std::string::npos);
  EXPECT_EQ(s.CallerBytes().find("hi~"), std::string::npos);
  EXPECT_EQ(s.door->Board().EndState, "ABORTED");
}

TEST(Chat, MacrosAndTabTypeThroughTheSameRules) {
  DoorScenario s;
  DoorProbe(s.Prepare()).settings().MacroTexts[1] = "Hi there";
  int row = 0;
  std::string line;
  ChatAtQuestion(s, [&](FakePlatform& p) {
    row = RowOf(p, "SysOp Breaking in for Chat...") + 1;
    p.keyboard.keys.push_back(Key(1, kTab));
    p.CallAt(p.Now() + 10, [&](FakePlatform& p) {
      p.keyboard.keys.push_back(ExtendedKey(scan::kF1));
      p.CallAt(p.Now() + 10, [&](FakePlatform& p) {
        p.keyboard.keys.push_back(Key(1, kBackspace));
        p.CallAt(p.Now() + 10, [&](FakePlatform& p) {
          line = p.screen.RowText(row);
          Leave(p);
        });
      });
    });
  });
  s.Run();
  EXPECT_EQ(line.substr(0, 14), "     Hi ther  ");
}

// Chat started in the editor: it opens on row 14 below the field on both screens, and after
// 100 seconds of chat the editor comes back with the typed text, at the stage chat began in,
// with neither the used nor the idle time having counted the chat.
TEST(Chat, FromTheEditorTheInterruptedStageResumesWithItsText) {
  const struct {
    const char* name;
    std::string before;  // typed in the editor before Alt-C
    std::string prompt;  // what row 10 shows when Alt-C is pressed, and again after chat
    std::string after;   // typed once the editor is back
    std::string field;   // row 12 after chat
    std::string stored;  // the post the visit saves
  } cases[] = {
      {"typing", "hello", "Write your AutoMessage.", " there\rS", "hello", "hello there"},
      {"question", "\b", "Post a AutoMessage (Y/[N]) _", "Yx\rS", "", "x"},
      {"save menu", "hello\r", "[S]ave (A)bort (C)ontinue (R)estart", "S", "hello", "hello"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DoorScenario s;
    DoorProbe probe(s.Prepare());
    probe.OpenRemote();
    probe.settings().MacroBarOn = "ON";  // rows 14-22 hold the macro list until chat
    probe.settings().MacroTexts[1] = "Hi there";
    s.platform.OnScreenKeys("Post a AutoMessage", {"Y"});
    s.platform.WhenScreenShows("Write your AutoMessage.",
                               [&](FakePlatform& p) { Type(p, c.before); });
    s.platform.OnScreenKeys(c.prompt, {kAltC});
    int chatRow = 0, usedInChat = -1, usedAfter = -1, idleAfter = -1;
    std::vector<std::string> belowChat;
    std::string callerChatRow, notice, field, callerField, macroRow;
    bool frozeAfter = true;
    s.platform.WhenScreenShows("SysOp Breaking in for Chat...", [&](FakePlatform& p) {
      chatRow = RowOf(p, "SysOp Breaking in for Chat...");
      for (int row = 15; row <= 22; ++row) belowChat.push_back(p.screen.RowText(row));
      AnsiTerminal caller(AnsiTerminal::Flavor::kAnsiBbs);
      caller.Feed(s.CallerBytes());
      callerChatRow = caller.RowText(14);
      usedInChat = probe.clock().UsedSeconds;
      p.CallAt(p.Now() + 100000, [&](FakePlatform& p) {
        p.keyboard.keys.push_back("\x1b");
        p.CallAt(p.Now() + 10, [&](FakePlatform& p) {
          usedAfter = probe.clock().UsedSeconds;
          idleAfter = probe.clock().IdleSeconds;
          notice = p.screen.RowText(10);
          field = p.screen.RowText(12);
          macroRow = p.screen.RowText(14);
          frozeAfter = p.ScreenShows("FROZE");
          AnsiTerminal caller(AnsiTerminal::Flavor::kAnsiBbs);
          caller.Feed(s.CallerBytes());
          callerField = caller.RowText(12);
          Type(p, c.after);
        });
      });
    });
    probe.RunFrom(Stage::Board);
    EXPECT_EQ(chatRow, 14);
    EXPECT_NE(callerChatRow.find("SysOp Breaking in for Chat..."), std::string::npos)
        << callerChatRow;
    for (const auto& row : belowChat) EXPECT_EQ(row, std::string(80, ' '));
    EXPECT_NE(notice.find(c.prompt), std::string::npos) << notice;
    EXPECT_EQ(TrimBlanks(field), c.field);
    EXPECT_EQ(TrimBlanks(callerField), c.field);
    EXPECT_NE(macroRow.find("> F1 = Hi there"), std::string::npos) << macroRow;
    EXPECT_FALSE(frozeAfter);  // the editor's bar is back
    EXPECT_EQ(usedAfter, usedInChat);
    EXPECT_LT(idleAfter, 2);
    const std::string store = s.Read(kStoreFileName), tail = "~" + c.stored + "\r\n";
    EXPECT_TRUE(store.ends_with(tail)) << store;
    EXPECT_EQ(s.door->Board().EndState, "DONE");
  }
}

}  // namespace
}  // namespace brim::test
