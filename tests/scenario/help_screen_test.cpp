// The help screen of /? and /HELP, on the local screen only.

#include <gtest/gtest.h>

#include "door/board/help_screen.h"
#include "support/golden.h"
#include "support/scenario.h"

namespace brim::test {
namespace {

constexpr const char* kPrompt = "Press any of the following keys: ";

// The screen with the random strip of the key prompt masked.
LocalScreen Masked(LocalScreen screen) {
  for (int row = 1; row <= LocalScreen::kRows; ++row) {
    const std::string text = screen.RowText(row);
    const size_t at = text.find(kPrompt);
    if (at == std::string::npos) continue;
    const size_t open = at + std::string_view(kPrompt).size();
    const size_t close = text.rfind("] to ");
    screen.MoveTo(row, static_cast<int>(open) + 2);
    screen.Write(std::string(close - open - 1, '~'));
  }
  return screen;
}

// Takes the screen as each key prompt first shows it, and answers the prompt a second later.
struct HelpVisit : DoorScenario {
  std::vector<LocalScreen> prompts;
  MonoMs exitingShown = -1;

  HelpVisit() {
    for (const char* keys : {"CONTINUE", "EXIT"}) {
      platform.Watch(std::string("] to ") + keys + "  :)", [this](FakePlatform& p) {
        prompts.push_back(Masked(p.screen));
        p.KeyAt(p.Now() + 1000, "x");
      });
    }
    platform.Watch("Exiting...", [this](FakePlatform& p) { exitingShown = p.Now(); });
  }
};

TEST(HelpScreen, FirstPromptAndTheSwitchList) {
  for (const char* tail : {"/?", "HELP"}) {
    HelpVisit v;
    v.Write("DORINFO1.DEF", "a drop file that must stay\r\n");
    EXPECT_EQ(v.Run(tail), 0);
    ASSERT_EQ(v.prompts.size(), 2u) << v.platform.ScreenText();
    ExpectGolden("help_first_prompt.txt", ReadableScreen(v.prompts[0], 7, 9));
    const LocalScreen& first = v.prompts[0];
    EXPECT_EQ(first.RowText(9).substr(33, 1), "[");
    EXPECT_EQ(first.RowText(9).substr(59, 16), "] to CONTINUE  :");
    EXPECT_EQ(first.At(9, 34).fg, 10);
    EXPECT_EQ(first.At(9, 65).fg, 11);
    ExpectGolden("help_switch_list.txt", ReadableScreen(v.prompts[1], 1, 24));
    // Nothing was looked for after the help: the drop file stays, no port, no board.
    EXPECT_EQ(v.Files(), (std::vector<std::string>{"DORINFO1.DEF"}));
    EXPECT_FALSE(v.platform.link.everOpened);
    EXPECT_FALSE(v.platform.ScreenShows("Searching for"));
  }
}

// A help screen whose terminal closed, or whose BBS hung up, is not left waiting for a key.
TEST(HelpScreen, AHangUpOrAClosedTerminalEndsItAtOnce) {
  for (const std::string prompt : {"CONTINUE", "EXIT"}) {
    for (bool signal : {true, false}) {
      DoorScenario v;
      MonoMs gone = -1;
      v.platform.Watch("] to CONTINUE", [&](FakePlatform& p) {
        if (prompt == "EXIT") p.KeyAt(p.Now() + 100, "x");
      });
      v.platform.Watch("] to " + prompt, [&](FakePlatform& p) {
        gone = p.Now() + 500;
        p.CallAt(gone,
                 [signal](FakePlatform& q) { (signal ? q.signalled : q.keyboard.closed) = true; });
      });
      EXPECT_EQ(v.Run("/?"), 0) << prompt << signal;
      EXPECT_LT(v.platform.Now() - gone, 200) << prompt << signal;
      EXPECT_FALSE(v.platform.ScreenShows("Exiting...")) << prompt << signal;
    }
  }
}

TEST(HelpScreen, ADoorWithoutAConsoleDoesNotWaitForAKeyNobodyCanPress) {
  DoorScenario v;
  v.platform.consoleSeen = false;
  EXPECT_EQ(v.Run("/?"), 0);
  EXPECT_LT(v.platform.Now(), 1000);
  EXPECT_FALSE(v.platform.ScreenShows("COMMANDS"));
}

TEST(HelpScreen, TheQuickLineFromTheConfigurationComesFirst) {
  HelpVisit v;
  v.Write("BRIMQUIL.CFG", "CL:/Q\r\n");
  EXPECT_EQ(v.Run("/?"), 0);
  ASSERT_FALSE(v.prompts.empty());
  const LocalScreen& first = v.prompts[0];
  EXPECT_NE(first.RowText(7).find(" QUICK Mode (Bypassing Loading Delays)"), std::string::npos);
  // Below row 7 the help screen starts with a separator of its own.
  EXPECT_EQ(first.At(8, 1).ch, '\xC4');
  EXPECT_NE(first.RowText(9).find(" Free Conventional Memory: 123456 bytes."), std::string::npos);
}

TEST(HelpScreen, EndsFourSecondsAfterExitingOrAtAKey) {
  struct Case {
    MonoMs keyAfterExiting;  // 0: none
    MonoMs ends;
  } cases[] = {{0, 4000}, {1500, 1500}};
  for (const Case& c : cases) {
    HelpVisit v;
    if (c.keyAfterExiting) {
      v.platform.Watch("Exiting...",
                       [&](FakePlatform& p) { p.KeyAt(p.Now() + c.keyAfterExiting, "y"); });
    }
    EXPECT_EQ(v.Run("/HELP"), 0);
    ASSERT_GE(v.exitingShown, 0);
    EXPECT_EQ(v.platform.Now() - v.exitingShown, c.ends);
    const int row = v.platform.screen.Row();
    EXPECT_EQ(v.platform.screen.RowText(row).substr(0, 10), "Exiting...");
    EXPECT_EQ(v.platform.screen.At(row, 1).fg, 26);
    EXPECT_EQ(v.platform.screen.RowText(row).find(":)"), std::string::npos);
  }
}

TEST(HelpScreen, TonesBeforeEachPart) {
  HelpVisit v;
  v.Run("/?");
  const std::vector<ToneRecord> two{{3000, 0.1, true}, {4000, 0.1, true}};
  std::vector<ToneRecord> expected = two;
  expected.insert(expected.end(), two.begin(), two.end());
  EXPECT_EQ(v.platform.sound.tones, expected);
}

TEST(KeyPromptStrip, KeepsItsWidthAndWinks) {
  KeyPromptStrip strip(5);
  using Eye = KeyPromptStrip::Eye;
  std::vector<Eye> eyes;
  for (char ch : std::string("|a b c d e|f|")) eyes.push_back(strip.Add(ch));
  EXPECT_EQ(strip.Text(), " e|f|");
  // The fourth blank dims the eye and a bar opens it again; a bar while open does nothing.
  std::vector<Eye> expected(13, Eye::kSame);
  expected[8] = Eye::kDim;
  expected[10] = Eye::kBright;
  EXPECT_EQ(eyes, expected);
}

}  // namespace
}  // namespace brim::test
