// A visit while the door's folder is out of reach (its network file system lost its server):
// the save and the board's reading wait for it for up to 30 s, the status bar's clock running,
// then give up with the reason and tell the caller. In virtual time: the folder is out of reach
// from the first file step after the screen shows a text, for a given time.

#include <cerrno>
#include <cstring>
#include <optional>

#include <gtest/gtest.h>

#include "scenario/visit.h"
#include "shared/activity_log.h"
#include "shared/store.h"
#include "support/diagnostic_capture.h"
#include "support/door_probe.h"
#include "support/file_faults.h"

namespace brim::test {
namespace {

// Each test runs one visit from the board on, while a fault callback fails the door's file steps
// from a cue on the screen until a set time has passed. The callback also notes when the outage
// began, when a step last failed and what the status bar's clock read at both moments. After the
// run these are checked along with the store, the caller's bytes or the diagnostics. Filter words
// and watches must be set before Run. This record is in the store beforehand, so a failed save can
// be seen to leave it untouched.
const std::string kOld = StoreLine("Old Timer", "still here", 2000);

struct OutageVisit {
  // A caller on the line posts "through the outage", which begins when the screen shows from.
  OutageVisit(std::string from, MonoMs outageMs, int error = ENOTCONN)
      : probe(s.Prepare()), faults([this, from = std::move(from), outageMs, error](int) {
          const MonoMs now = s.platform.Now();
          // The cue is looked for only when a file step comes, so the outage begins with that
          // step, not when the text appears. Once set, start stays, even if the text leaves the
          // screen.
          if (!start && s.platform.ScreenShows(from)) {
            start = now;
            // UsedShown parses columns 74 to 79 of row 24 with stoi, which throws if no number is
            // there, so the cue must be a text shown while the status bar is up.
            usedAtStart = UsedShown();
          }
          // The end is exclusive: with 12000 ms, a step at start + 11999 fails and one at start +
          // 12000 goes through.
          if (!start || now >= *start + outageMs) return 0;
          lastFailedAt = now;
          usedAtEnd = UsedShown();
          return error;
        }) {
    s.platform.SetStart(CivilDate{2000, 10, 10}, 14, 3, 20);
    s.Write(kStoreFileName, kOld);
    probe.OpenRemote();
    probe.caller().FullFirstName = probe.caller().FirstName = "Test";
    probe.caller().FullLastName = probe.caller().LastName = "Caller";
    PostWith(s, "through the outage\rS");
    DeclineNextQuestion(s.platform);
  }
  // "Secs Used" as the status bar shows it.
  int UsedShown() const { return std::stoi(s.platform.screen.RowText(24).substr(73, 6)); }
  int Run() { return probe.RunFrom(Stage::Board); }
  // Counts the matches so that a post written again by a retry shows up as 2; a store that does
  // not exist gives 0.
  int Posted(const std::string& text) const {
    const std::string store = s.Exists(kStoreFileName) ? s.Read(kStoreFileName) : "";
    int count = 0;
    for (size_t at = store.find(text); at != std::string::npos; at = store.find(text, at + 1)) {
      ++count;
    }
    return count;
  }
  bool Logged(const std::string& text) const {
    return s.Exists(kLogFileName) && s.Read(kLogFileName).find(text) != std::string::npos;
  }

  // The order matters: probe is built from s, and faults comes last because its callback uses the
  // fields above it.
  DoorScenario s;
  DoorProbe probe;
  DiagnosticCapture diagnostics;
  std::optional<MonoMs> start;
  MonoMs lastFailedAt = 0;
  int usedAtStart = 0, usedAtEnd = 0;
  FileFaults faults;
};

bool AnyHolds(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(Outage, ASaveWaitsForTheFolderWithTheClockRunningAndIsSavedOnceWhenItIsBack) {
  OutageVisit v("Saving AutoMessage.", 12000);
  EXPECT_EQ(v.Run(), 0);
  ASSERT_TRUE(v.start);
  EXPECT_GE(v.usedAtEnd - v.usedAtStart, 10) << "the status bar's clock stood still";
  EXPECT_EQ(v.Posted("through the outage"), 1);
  EXPECT_TRUE(v.Logged("through the outage"));
  EXPECT_NE(v.s.CallerBytes().find("Saved."), std::string::npos);
  EXPECT_EQ(v.diagnostics.errors, std::vector<std::string>{});
  // One warning covers the whole outage, however many tries fail.
  ASSERT_EQ(v.diagnostics.warnings.size(), 1u);
  EXPECT_NE(v.diagnostics.warnings[0].find(std::strerror(ENOTCONN)), std::string::npos);
  EXPECT_NE(v.diagnostics.warnings[0].find("trying again for up to 30 s"), std::string::npos);
  // Only the first digit is matched, so a wait told as 11 or 12 seconds passes alike.
  EXPECT_TRUE(AnyHolds(v.diagnostics.notices, "is back after 1"));
}

TEST(Outage, ASaveGivesUpAfterThirtySecondsTellsTheCallerAndSavesNothing) {
  OutageVisit v("Saving AutoMessage.", 60000);
  EXPECT_EQ(v.Run(), 1);
  ASSERT_TRUE(v.start);
  EXPECT_GE(v.lastFailedAt - *v.start, 30000);
  // Further tries would move lastFailedAt on towards 60 s, so this bound shows that they stopped.
  EXPECT_LT(v.lastFailedAt - *v.start, 32000);
  const std::string& bytes = v.s.CallerBytes();
  EXPECT_NE(bytes.find("Sorry, your AutoMessage could not be saved."), std::string::npos);
  // The capital S keeps the apology's "saved." from matching.
  EXPECT_EQ(bytes.find("Saved."), std::string::npos);
  EXPECT_EQ(v.s.Read(kStoreFileName), kOld);
  EXPECT_FALSE(v.Logged("through the outage"));
  ASSERT_FALSE(v.diagnostics.errors.empty());
  EXPECT_NE(v.diagnostics.errors.back().find(std::strerror(ENOTCONN)), std::string::npos);
  EXPECT_NE(v.diagnostics.errors.back().find(v.s.dir.Path().string()), std::string::npos);
}

TEST(Outage, TheSysopsCopiesOfARefusedPostWaitForTheFolderAndAreWrittenOnce) {
  OutageVisit v("Saving Message to Sysop.", 6000);
  v.probe.filter().CustomWords = {" OUTAGE "};
  EXPECT_EQ(v.Run(), 0);
  ASSERT_TRUE(v.start);
  EXPECT_GE(v.lastFailedAt - *v.start, 5000);
  for (const char* file : {kLogFileName, kMessageFileName}) {
    const std::string bytes = v.s.Read(file);
    const size_t first = bytes.find("through the outage");
    EXPECT_NE(first, std::string::npos) << file;
    // If the text is missing, npos + 1 wraps to 0 and this search finds nothing either, so only
    // the check above fails.
    EXPECT_EQ(bytes.find("through the outage", first + 1), std::string::npos) << file;
  }
  EXPECT_EQ(v.Posted("through the outage"), 0);
}

TEST(Outage, ALocalDisksEioIsAVerdictTheSaveFailsAtOnce) {
  OutageVisit v("Saving AutoMessage.", 60000, EIO);
  EXPECT_EQ(v.Run(), 1);
  ASSERT_TRUE(v.start);
  // No virtual time passes between the first and the last failure, so nothing was tried again
  // later.
  EXPECT_EQ(v.lastFailedAt, *v.start);
  EXPECT_EQ(v.diagnostics.warnings, std::vector<std::string>{});
  EXPECT_NE(v.s.CallerBytes().find("Sorry, your AutoMessage could not be saved."),
            std::string::npos);
  EXPECT_EQ(v.s.Read(kStoreFileName), kOld);
  EXPECT_FALSE(v.Logged("through the outage"));
}

TEST(Outage, TheBoardWaitsForTheFolderAndShowsTheAutoMessagesWhenItIsBack) {
  OutageVisit v("BRIMQUILL v", 8000);
  EXPECT_EQ(v.Run(), 0);
  ASSERT_TRUE(v.start);
  EXPECT_GE(v.usedAtEnd - v.usedAtStart, 6) << "the status bar's clock stood still";
  EXPECT_NE(v.s.CallerBytes().find("still here"), std::string::npos);
  EXPECT_EQ(v.Posted("through the outage"), 1);
}

TEST(Outage, ABoardThatCannotBeReadIsToldAfterThirtySeconds) {
  OutageVisit v("BRIMQUILL v", 60000);
  EXPECT_EQ(v.Run(), 1);
  EXPECT_GE(v.lastFailedAt - *v.start, 30000);
  EXPECT_NE(v.s.CallerBytes().find("Sorry, the AutoMessages cannot be read just now."),
            std::string::npos);
  EXPECT_EQ(v.s.Read(kStoreFileName), kOld);
}

TEST(Outage, ACallerWhoHangsUpWhileTheBoardWaitsEndsTheVisitWithinASecond) {
  OutageVisit v("BRIMQUILL v", 60000);
  v.s.platform.Watch("BRIMQUILL v", [](FakePlatform& p) {
    p.CallAt(p.Now() + 3000, [](FakePlatform& q) { q.link.carrier = false; });
  });
  EXPECT_EQ(v.Run(), 0);
  ASSERT_TRUE(v.start);
  // The carrier drops 3 s after the cue, and start is no earlier than the cue.
  EXPECT_LE(v.lastFailedAt - *v.start, 3000);
  EXPECT_TRUE(v.s.platform.ScreenShows("Loss of Carrier has been detected."));
  EXPECT_EQ(v.s.Read(kStoreFileName), kOld);
}

}  // namespace
}  // namespace brim::test
