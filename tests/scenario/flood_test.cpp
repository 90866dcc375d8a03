// A caller flooding bytes the door ignores: each pass takes the waiting bytes in bulk and a
// flood is taken a cap at a time, while the caller still sees exactly what a caller without
// the flood sees.

#include <gtest/gtest.h>

#include "shared/store.h"
#include "support/door_probe.h"
#include "support/scenario.h"

namespace brim::test {
namespace {

// Bytes no prompt and no field acts on: "~", DEL, NUL, control codes, the upper half, and "^"
// but in chat, which shows it.
std::string Junk(size_t bytes, bool caret = true) {
  const std::string kinds = std::string("~\x7F\x01\x07\x1f\xFE\xFF\0", 8) + (caret ? "^" : "");
  std::string junk;
  for (size_t i = 0; i < bytes; ++i) junk += kinds[i % kinds.size()];
  return junk;
}

struct FloodVisit {
  std::string callerBytes;
  std::string store;
  int waits = 0;
  std::string endState;
};

// A caller on the line answers each prompt (a screen text and the caller's bytes for it),
// each answer behind `junk` ignored bytes, sent just after a whole second, so that a small
// flood is taken before the next second is counted.
FloodVisit Visit(const std::vector<std::pair<std::string, std::string>>& answers, size_t junk) {
  DoorScenario s;
  DoorProbe probe(s.Prepare("/Q"));
  s.platform.SetStart(CivilDate{2000, 10, 10}, 14, 3, 20);
  probe.OpenRemote();
  probe.settings().QuickMode = true;
  for (const auto& [prompt, bytes] : answers) {
    s.platform.WhenScreenShows(prompt, [bytes, junk](FakePlatform& p) {
      p.CallerAt((p.Now() / 1000 + 1) * 1000 + 100, Junk(junk) + bytes);
    });
  }
  probe.RunFrom(Stage::Board);
  return {s.CallerBytes(), s.Exists(kStoreFileName) ? s.Read(kStoreFileName) : "", s.platform.waits,
          s.door->Board().EndState};
}

TEST(Flood, AtTheQuestionIsTakenInBulkAndChangesNothingTheCallerSees) {
  const std::vector<std::pair<std::string, std::string>> answers{{"Post a AutoMessage", "n"}};
  const FloodVisit quiet = Visit(answers, 0), flooded = Visit(answers, 3 * 4096);
  EXPECT_EQ(flooded.endState, "ABORTED");
  EXPECT_EQ(flooded.callerBytes, quiet.callerBytes);
  // A long flood: one pass a cap of bytes, not one a byte.
  const FloodVisit longFlood = Visit(answers, 200000);
  EXPECT_EQ(longFlood.endState, "ABORTED");
  EXPECT_LT(longFlood.waits - quiet.waits, 200);
}

TEST(Flood, InTheEditorAndItsSaveMenuLeavesThePostAsTyped) {
  const std::vector<std::pair<std::string, std::string>> answers{
      {"Post a AutoMessage", "y"},
      {"Write your AutoMessage.", "hi there\r"},
      {"([S]/A/C/R) _", "s"},
  };
  const FloodVisit quiet = Visit(answers, 0), flooded = Visit(answers, 3 * 4096);
  EXPECT_EQ(flooded.endState, "DONE");
  EXPECT_TRUE(flooded.store.ends_with("~hi there\r\n")) << flooded.store;
  // Up to the save: the board drawn after it has a separator seeded from the time of day.
  auto untilSaved = [](const std::string& bytes) {
    return bytes.substr(0, bytes.find("Saving AutoMessage."));
  };
  EXPECT_NE(quiet.callerBytes.find("Saving AutoMessage."), std::string::npos);
  EXPECT_EQ(untilSaved(flooded.callerBytes), untilSaved(quiet.callerBytes));
  EXPECT_LT(flooded.waits - quiet.waits, 3 * 10);
}

// In chat the caller's text shows as typed; the flood around it adds nothing, not even a
// colour change, and the sysop's ESC still ends chat at once.
TEST(Flood, InChatShowsOnlyWhatTheCallerTyped) {
  auto chat = [](size_t junk) {
    DoorScenario s;
    DoorProbe probe(s.Prepare("/Q"));
    probe.OpenRemote();
    s.platform.OnScreenKeys("Post a AutoMessage", {ExtendedKey(scan::kAltC)});
    s.platform.WhenScreenShows("SysOp Breaking in for Chat...", [junk](FakePlatform& p) {
      const MonoMs at = (p.Now() / 1000 + 1) * 1000 + 100;
      p.CallerAt(at, Junk(junk, false) + "hi" + Junk(junk, false));
      p.KeyAt(at + 500, "\x1b");
      p.KeyAt(at + 501, "N");  // at the board's question after chat
    });
    probe.RunFrom(Stage::Board);
    return std::pair{s.CallerBytes(), s.platform.waits};
  };
  const auto [quiet, quietWaits] = chat(0);
  const auto [flooded, floodedWaits] = chat(3 * 4096);
  const std::string echo = quiet.substr(0, quiet.find("hi") + 2);
  EXPECT_NE(quiet.find("hi"), std::string::npos);
  EXPECT_EQ(flooded.substr(0, echo.size()), echo);
  EXPECT_LT(floodedWaits - quietWaits, 3 * 10);
}

// Bytes behind the answer are not the question's: they wait for whatever comes next.
TEST(Flood, BytesAfterTheAnswerAreLeftForTheNextStage) {
  RemoteDoor d;
  d.platform.WhenScreenShows("Post a AutoMessage", [](FakePlatform& p) {
    p.CallerAt(p.Now() + 100, Junk(10000) + "Y" + Junk(10000));
  });
  d.platform.WhenScreenShows("Write your AutoMessage.", [](FakePlatform& p) {
    // The editor purged what was left when it started.
    EXPECT_TRUE(p.link.received.empty());
    p.CallerAt(p.Now() + 100, "\x1b");
  });
  d.platform.OnScreenKeys("Post a AutoMessage (Y/[N]) _", {"N"});
  d.probe.RunFrom(Stage::Board);
  EXPECT_TRUE(d.platform.ScreenShows("Aborted."));
}

}  // namespace
}  // namespace brim::test
