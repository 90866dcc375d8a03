// The ordinary exit and its wait, and the error trap.

#include <gtest/gtest.h>

#include "shared/store.h"
#include "support/diagnostic_capture.h"
#include "support/door_probe.h"
#include "support/scenario.h"

namespace brim::test {
namespace {

// Plays visits on a fake platform with its own clock and checks how they end: the length of the
// exit wait, the keys that act on it, the exit code after a file failure and the closing line for
// an end state. Hooks queue keys and note the time when a text appears; after the run the tests
// read the clock, screen and folder.
TEST(Exit, TheExitWaitLastsTwoSecondsOrOnePassWhenQuick) {
  for (bool quick : {false, true}) {
    DoorScenario s;
    DoorProbe(s.Prepare()).settings().QuickMode = quick;
    MonoMs answered = 0;
    s.platform.WhenScreenShows("Post a AutoMessage", [&](FakePlatform& p) {
      answered = p.Now();
      p.keyboard.keys.push_back("N");
    });
    s.Run();
    // With a tolerance of 1000 ms, the full wait passes from 1000 to 3000 ms and the quick one up
    // to 1000.
    EXPECT_NEAR(static_cast<double>(s.platform.Now() - answered), quick ? 0 : 2000, 1000)
        << "quick " << quick;
  }
}

TEST(Exit, F11EndsTheExitWaitAtOnce) {
  DoorScenario s;
  MonoMs answered = 0;
  s.platform.WhenScreenShows("Post a AutoMessage", [&](FakePlatform& p) {
    answered = p.Now();
    p.keyboard.keys.push_back("N");
    // Queued right behind the N, so F11 is already waiting when the exit wait begins.
    p.keyboard.keys.push_back(ExtendedKey(scan::kF11));
  });
  s.Run();
  EXPECT_EQ(s.platform.Now(), answered);
}

TEST(Exit, F12InTheExitWaitShowsTheBoardAgain) {
  DoorScenario s;
  s.Write(kStoreFileName, StoreLine("A", "a"));
  s.platform.OnScreenKeys("Post a AutoMessage", {"N"});
  s.platform.WhenScreenShows("Aborted.", [](FakePlatform& p) {
    p.keyboard.keys.push_back(ExtendedKey(scan::kF12));
    // Registered only now, so that this N answers the question after F12, not the first one.
    p.OnScreenKeys("Deleted by SysOp Command", {"N"});
  });
  s.Run();
  EXPECT_FALSE(s.Exists(kStoreFileName));
  EXPECT_TRUE(s.platform.ScreenShows("Aborted."));
}

TEST(Exit, AFileFailureEndsAtTheExitWaitWithExitCode1) {
  DoorScenario s;
  // A folder where the store should be: reading it fails.
  std::filesystem::create_directory(s.dir.Path() / kStoreFileName);
  DiagnosticCapture diagnostics;
  EXPECT_EQ(s.Run(), 1);
  EXPECT_EQ(diagnostics.errors.size(), 1u);
  EXPECT_FALSE(s.platform.ScreenShows("Post a AutoMessage"));
  EXPECT_LT(s.platform.Now(), 5000);
}

}  // namespace
}  // namespace brim::test

namespace brim::test {
namespace {

TEST(Exit, EachEndStateHasItsWordAndColour) {
  // The lower-case "aborted" shows that a state is matched whatever its case.
  const struct {
    const char* state;
    const char* shown;
    int markColor;
  } cases[] = {
      {"DONE", "\xFE Saved.", 26},           {"aborted", "\xFE Aborted.", 28},
      {"TIMEOUT", "\xFE Time Expired.", 28}, {"INACT", "\xFE Inactive Timeout.", 28},
      {"PAUSE", "\xFE Pause.", 10},          {"ODD", "\xFE .", 7},
  };
  for (const auto& c : cases) {
    DoorScenario s;
    DoorProbe probe(s.Prepare());
    probe.OpenRemote();
    probe.board().EndState = c.state;
    // ODD has no word or colour of its own, so its mark must keep this 7.
    probe.SetColor(7);
    EXPECT_EQ(probe.RunFrom(Stage::EndSession), 0);
    EXPECT_EQ(s.platform.screen.RowText(1).substr(0, std::string(c.shown).size()), c.shown)
        << c.state;
    EXPECT_EQ(s.platform.screen.At(1, 1).fg, c.markColor) << c.state;
    EXPECT_TRUE(s.platform.link.closed);
  }
}

}  // namespace
}  // namespace brim::test
