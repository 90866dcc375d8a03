// The log's header and deletion entry, byte for byte.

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

}  // namespace
}  // namespace brim::test
