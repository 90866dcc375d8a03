// The utilities while their folder is out of reach: an add waits for it, a note on the bottom
// row saying why, and is saved once when it is back; after 30 s the run ends with the reason.

#include <cerrno>
#include <cstring>
#include <optional>

#include <gtest/gtest.h>

#include "shared/store.h"
#include "support/diagnostic_capture.h"
#include "support/file_faults.h"
#include "support/util_scenario.h"

namespace brim::test {
namespace {

const std::string kFour = StoreLines(0, 3);
const std::string kAdded = "Al~01-05-1996~Mine\r\n";

// An add through the menu; the folder is out of reach from the first file step after the
// screen shows "Saving AutoMessage.", for outageMs.
struct OutageAdd {
  explicit OutageAdd(MonoMs outageMs)
      : faults([this, outageMs](int) {
          const MonoMs now = s.platform.Now();
          if (!start && s.platform.ScreenShows("Saving AutoMessage.")) start = now;
          if (!start || now >= *start + outageMs) return 0;
          lastFailedAt = now;
          return ENOTCONN;
        }) {
    s.Write(kStoreFileName, kFour);
    s.Script({{"Your Choice", "A"},
              {"User's Name", "Al\r"},
              {"Month (01-12)", "\r"},
              {"Day (01-31)", "\r"},
              {"Year (", "\r"},
              {"Message to be displayed:", "Mine\r"}});
    s.platform.Watch("Folder out of reach, trying again: BRIMQUIL",
                     [this](FakePlatform&) { noteRow = s.RowShowing("Folder out of reach"); });
  }

  UtilScenario s;
  DiagnosticCapture diagnostics;
  std::optional<MonoMs> start;
  MonoMs lastFailedAt = 0;
  int noteRow = 0;
  FileFaults faults;
};

TEST(UtilOutage, AnAddWaitsForTheFolderWithANoteAndIsSavedOnceWhenItIsBack) {
  OutageAdd add(10000);
  EXPECT_EQ(add.s.Run(), 0);
  ASSERT_TRUE(add.start);
  EXPECT_GE(add.lastFailedAt - *add.start, 9000);
  EXPECT_EQ(add.noteRow, 25);
  EXPECT_EQ(add.s.RowShowing("Folder out of reach"), 0) << "the bottom row was not given back";
  EXPECT_EQ(add.s.Read(kStoreFileName), kFour + kAdded);
  EXPECT_EQ(add.diagnostics.errors, std::vector<std::string>{});
  ASSERT_EQ(add.diagnostics.warnings.size(), 1u);
  EXPECT_NE(add.diagnostics.warnings[0].find(std::strerror(ENOTCONN)), std::string::npos);
}

TEST(UtilOutage, AnAddGivesUpAfterThirtySecondsNamingTheReason) {
  OutageAdd add(60000);
  EXPECT_EQ(add.s.Run(), 1);
  ASSERT_TRUE(add.start);
  EXPECT_GE(add.lastFailedAt - *add.start, 30000);
  EXPECT_LT(add.lastFailedAt - *add.start, 32000);
  EXPECT_EQ(add.s.Read(kStoreFileName), kFour);
  ASSERT_EQ(add.diagnostics.errors.size(), 1u);
  EXPECT_NE(add.diagnostics.errors[0].find(std::strerror(ENOTCONN)), std::string::npos);
  EXPECT_TRUE(add.s.platform.ScreenShows("Stopped: "));
}

}  // namespace
}  // namespace brim::test
