// Start-up while the door's folder is out of reach (its network file system lost its server):
// the settings, the filter words, the drop file's search and read and its rename wait for it
// for up to 30 s, with a note on the banner's row, and the caller's visit then goes on as any
// other; after 30 s the error trap names the reason. In virtual time: the folder is out of
// reach from one file step of start-up on, for a given time.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "shared/config_file.h"
#include "shared/cp437.h"
#include "shared/filter_words.h"
#include "shared/store.h"
#include "support/diagnostic_capture.h"
#include "support/door_probe.h"
#include "support/file_faults.h"
#include "support/scenario.h"

namespace brim::test {
namespace {

const std::string kOld = StoreLine("Old Timer", "still here", 2000);
constexpr MonoMs kForever = 24LL * 3600 * 1000;

// A caller's visit in a folder with the settings, the filter words, the store and the drop
// file, up to the board's question, answered N. The folder is out of reach from file step
// `from` of start-up on, for downMs.
struct StartupVisit {
  StartupVisit(int from, MonoMs downMs)
      : faults([this, from, downMs](int step) {
          if (!s.platform.startupsDone.empty()) return 0;
          ++startupSteps;
          const MonoMs now = s.platform.Now();
          if (step == from) {
            start = now;
            bannerRow = s.platform.screen.RowText(LocalScreen::kRows);
            if (atFirstFailure) atFirstFailure();
          }
          if (!start) return 0;
          if (now < *start + downMs) {
            lastFailedAt = now;
            if (step > from) noted = noted || NoteShown();
            return ENOTCONN;
          }
          return 0;
        }) {
    s.platform.SetStart(CivilDate{2000, 10, 10}, 14, 3, 20);
    s.Write(kConfigFileName, "TS:Through the outage\r\n");
    s.Write(kFilterFileName, "blorp\r\n");
    s.Write(kStoreFileName, kOld);
    s.Write("DORINFO1.DEF", RemoteDropFile());
    s.platform.OnScreenKeys("Post a AutoMessage", {"N"});
    s.platform.Watch("[Delaying]", [this](FakePlatform& p) {
      rowAtCountdown = p.screen.RowText(LocalScreen::kRows);
    });
  }
  bool NoteShown() const {
    return s.platform.screen.RowText(LocalScreen::kRows)
        .starts_with(std::string(1, cp437::kSquareMark) + " Folder out of reach, trying again: ");
  }

  DoorScenario s;
  DiagnosticCapture diagnostics;
  int startupSteps = 0;
  std::optional<MonoMs> start;
  MonoMs lastFailedAt = 0;
  bool noted = false;
  std::string bannerRow, rowAtCountdown;
  // Run at the first failing step, as the server's part of the step whose answer was lost.
  std::function<void()> atFirstFailure;
  FileFaults faults;
};

int Count(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(text) != std::string::npos;
  }));
}

// A visit without an outage: what its caller receives, the filter words it took, and the file
// steps of its start-up.
struct Reference {
  Reference() {
    StartupVisit v(-1, 0);
    EXPECT_EQ(v.s.Run(), 0);
    callerBytes = v.s.CallerBytes();
    words = DoorProbe(*v.s.door).filter().CustomWords;
    steps = v.startupSteps;
  }
  std::string callerBytes;
  std::vector<std::string> words;
  int steps = 0;
};

TEST(StartupOutage, FromAnyStepStartUpWaitsWithANoteAndTheVisitGoesOnAsAnyOther) {
  const Reference reference;
  ASSERT_NE(reference.callerBytes.find("Through the outage"), std::string::npos);
  ASSERT_EQ(reference.words.size(), 1u);
  ASSERT_GT(reference.steps, 8);
  for (int step = 0; step < reference.steps; ++step) {
    const std::string where = "step " + std::to_string(step);
    StartupVisit v(step, 7000);
    EXPECT_EQ(v.s.Run(), 0) << where;
    ASSERT_TRUE(v.start) << where;
    EXPECT_GE(v.lastFailedAt - *v.start, 6000) << where;
    // The caller gets the bytes of any visit: nothing while start-up waits.
    EXPECT_EQ(v.s.CallerBytes(), reference.callerBytes) << where;
    EXPECT_TRUE(v.s.Exists("DORINFO1.OLD")) << where;
    EXPECT_FALSE(v.s.Exists("DORINFO1.DEF")) << where;
    EXPECT_EQ(DoorProbe(*v.s.door).filter().CustomWords, reference.words) << where;
    EXPECT_TRUE(v.noted) << where << ": no note on the banner's row";
    EXPECT_EQ(v.rowAtCountdown, v.bannerRow) << where << ": the banner's row was not given back";
    EXPECT_EQ(v.diagnostics.errors, std::vector<std::string>{}) << where;
    ASSERT_EQ(v.diagnostics.warnings.size(), 1u) << where;
    EXPECT_NE(v.diagnostics.warnings[0].find("trying again for up to 30 s"), std::string::npos);
    EXPECT_EQ(Count(v.diagnostics.notices, "is back after "), 1) << where;
  }
}

// Start-up gives up after 30 s with the reason, in the error trap, and the drop file is kept
// for the next try; but for its rename, which a visit goes on without, as before (the folder
// is back here once start-up is through).
TEST(StartupOutage, FromAnyStepStartUpGivesUpAfterThirtySecondsInTheErrorTrap) {
  const int steps = Reference().steps;
  for (int step = 0; step < steps; ++step) {
    const std::string where = "step " + std::to_string(step);
    StartupVisit v(step, kForever);
    const int exitCode = v.s.Run();
    ASSERT_TRUE(v.start) << where;
    EXPECT_GE(v.lastFailedAt - *v.start, 30000) << where;
    EXPECT_LT(v.lastFailedAt - *v.start, 32000) << where;
    EXPECT_TRUE(v.s.Exists("DORINFO1.DEF")) << where;
    EXPECT_EQ(v.s.Read(kStoreFileName), kOld) << where;
    const std::vector<std::string>& lines =
        exitCode == 0 ? v.diagnostics.warnings : v.diagnostics.errors;
    ASSERT_FALSE(lines.empty()) << where;
    EXPECT_NE(lines.back().find(std::strerror(ENOTCONN)), std::string::npos) << where;
    if (exitCode == 0) {
      EXPECT_TRUE(lines.back().ends_with("DORINFO1.DEF: " + std::string(std::strerror(ENOTCONN)) +
                                         " (the visit goes on)"))
          << where << ": " << lines.back();
      EXPECT_EQ(v.diagnostics.errors, std::vector<std::string>{}) << where;
      EXPECT_NE(v.s.CallerBytes().find("Through the outage"), std::string::npos) << where;
    } else {
      EXPECT_EQ(exitCode, 1) << where;
      EXPECT_EQ(v.s.CallerBytes(), "") << where;
    }
  }
}

// The server renamed the drop file, but the outage lost its answer: the try again finds it
// renamed, and no failure is told.
TEST(StartupOutage, ARenameWhoseAnswerWasLostIsNotTakenForAFailure) {
  const int rename = Reference().steps - 1;  // the drop file's rename is start-up's last step
  StartupVisit v(rename, 3000);
  v.atFirstFailure = [&v] {
    std::filesystem::rename(v.s.dir.Path() / "DORINFO1.DEF", v.s.dir.Path() / "DORINFO1.OLD");
  };
  EXPECT_EQ(v.s.Run(), 0);
  EXPECT_TRUE(v.s.Exists("DORINFO1.OLD"));
  ASSERT_EQ(v.diagnostics.warnings.size(), 1u) << testing::PrintToString(v.diagnostics.warnings);
  EXPECT_NE(v.diagnostics.warnings[0].find("cannot rename"), std::string::npos);
}

TEST(StartupOutage, ASignalFromTheBbsWhileStartUpWaitsEndsTheVisitWithinASecond) {
  StartupVisit v(0, kForever);
  v.s.platform.CallAt(3500, [](FakePlatform& p) { p.signalled = true; });
  EXPECT_EQ(v.s.Run(), 0);
  ASSERT_TRUE(v.start);
  EXPECT_LE(v.lastFailedAt, 3500 + 1000);
  EXPECT_TRUE(v.s.platform.ScreenShows("Loss of Carrier has been detected."));
  EXPECT_EQ(v.s.CallerBytes(), "");
  EXPECT_TRUE(v.s.Exists("DORINFO1.DEF"));
}

}  // namespace
}  // namespace brim::test
