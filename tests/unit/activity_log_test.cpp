// The log's header and deletion entry, byte for byte, and a torn entry's end.

#include "shared/activity_log.h"

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace brim::test {
namespace {

TEST(ActivityLog, HeaderAndDeletionEntry) {
  TempDir dir;
  WorkDir work(dir.Path());
  Moment now = MomentAt({2000, 10, 10}, 14, 3, 22);
  EnsureActivityLog(work, now);
  LogDeletion(work, now);
  EnsureActivityLog(work, now);  // an existing log gets no second header
  std::string rule = "\xC4\xC4\xC4";
  std::string deletion = rule + " BRIMQUILL 1.O  14:03:22  Oct.1O.2OOO  " + rule +
                         " Deleted Posted AutoMessage(s)! " + rule;
  EXPECT_EQ(deletion.size(), 80u);
  EXPECT_EQ(ReadBytes(work / kLogFileName),
            "File Created on 10-10-2000 at 14:03:22 by BRIMQUILL (version 1.O)\r\n\r\n" + deletion +
                "\r\n");
}

TEST(ActivityLog, AnEmptyLogIsRecreatedWithItsHeader) {
  TempDir dir;
  WorkDir work(dir.Path());
  WriteBytes(work / kLogFileName, "");
  EnsureActivityLog(work, MomentAt({1996, 1, 5}, 9, 8, 7));
  EXPECT_EQ(ReadBytes(work / kLogFileName),
            "File Created on 01-05-1996 at 09:08:07 by BRIMQUILL (version 1.O)\r\n");
}

// A door killed in the middle of its entry (between two pages of its write) leaves the log
// ending inside a line; the next entry cuts that torn one back first and follows a whole one.
// Anything else at the end is the sysop's, and stays.
TEST(ActivityLog, AnEntryTornByAKilledDoorIsCutBackBeforeTheNextOne) {
  const Moment now = MomentAt({2000, 10, 10}, 14, 3, 22);
  const std::string header = FileHeaderLine(now) + "\r\n";
  const std::string whole = PostedEntry(now, "Ann", "first");
  const std::string torn = PostedEntry(now, "Bob", "cut short");
  const std::string next = PostedEntry(now, "Cy", "next");
  const struct Case {
    const char* what;
    std::string before;  // the log as the killed door left it
    std::string kept;    // what stands before the next entry
  } cases[] = {
      {"torn inside its text line", header + whole + torn.substr(0, 120), header + whole},
      {"torn inside its top line", header + whole + torn.substr(0, 30), header + whole},
      {"torn after its empty line's CR", header + whole + "\r", header + whole},
      {"torn after its empty line", header + whole + "\r\n", header + whole},
      {"torn after its top line", header + whole + torn.substr(0, 84), header + whole},
      {"a sysop's line after an entry", header + whole + "noted by hand",
       header + whole + "noted by hand"},
      {"whole", header + whole, header + whole},
      {"a sysop's line without its line end", header + "noted by hand", header + "noted by hand"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WorkDir work(dir.Path());
    WriteBytes(work / kLogFileName, c.before);
    LogPosted(work, now, "Cy", "next");
    EXPECT_EQ(ReadBytes(work / kLogFileName), c.kept + next) << c.what;
  }
}

}  // namespace
}  // namespace brim::test
