// The status record a door hands its platform for the listing of live nodes.

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace brim::test {
namespace {

std::string DropFile() {
  std::string bytes;
  for (const char* line : {"THE BBS", "SYS", "OP", "COM1", "2400 BAUD,N,8,1", "0", "JOHN", "SMITH",
                           "SPRINGFIELD", "1", "100", "5"}) {
    bytes += std::string(line) + "\r\n";
  }
  return bytes;
}

std::vector<std::string> Stages(const std::vector<ConsoleStatus>& statuses) {
  std::vector<std::string> stages;
  for (const ConsoleStatus& status : statuses) {
    if (stages.empty() || stages.back() != status.stage) stages.push_back(status.stage);
  }
  return stages;
}

TEST(ConsoleStatus, ACallerOnNodeThreeFromTheBoardToTheEnd) {
  DoorScenario s;
  s.Write("DORINFO3.DEF", DropFile());
  s.platform.OnScreenKeys("Post a AutoMessage", {ExtendedKey(scan::kF10), "N"});
  ASSERT_EQ(s.Run("/Q"), 0);
  const auto& statuses = s.platform.statuses;
  ASSERT_FALSE(statuses.empty());
  // Nothing is said before the drop file tells the node.
  EXPECT_EQ(statuses.front().node, 3);
  EXPECT_EQ(statuses.front().stage, "starting");
  EXPECT_EQ(Stages(statuses), (std::vector<std::string>{"starting", "board", "ending"}));
  for (const ConsoleStatus& status : statuses) {
    EXPECT_EQ(status.node, 3);
    EXPECT_EQ(status.caller, "JOHN SMITH");
  }
  EXPECT_EQ(statuses.back().line, "device");
  // 5 minutes, then F10's 60 seconds more, as the status bar shows them.
  bool sawBoardTime = false, sawMore = false;
  for (const ConsoleStatus& status : statuses) {
    sawBoardTime = sawBoardTime || (status.stage == "board" && status.secondsLeft == 300);
    sawMore = sawMore || status.secondsLeft == 360;
  }
  EXPECT_TRUE(sawBoardTime);
  EXPECT_TRUE(sawMore);
  // Each record is handed over once, when something in it changed.
  for (size_t i = 1; i < statuses.size(); ++i) EXPECT_NE(statuses[i], statuses[i - 1]) << i;
}

TEST(ConsoleStatus, TheNodeOptionComesFirstAndIsKnownFromTheStart) {
  DoorScenario s;
  s.Write("DORINFO3.DEF", DropFile());
  DoorOptions options{"/Q", WorkDir(s.dir.Path()), "", 7};
  options.line = "telnet";
  s.door = std::make_unique<Door>(s.platform, options);
  s.platform.OnScreenKeys("Post a AutoMessage", {"N"});
  ASSERT_EQ(s.Run(), 0);
  ASSERT_FALSE(s.platform.statuses.empty());
  EXPECT_EQ(s.platform.statuses.front().node, 7);
  EXPECT_EQ(s.platform.statuses.front().caller, "");  // the title, before the drop file
  EXPECT_EQ(s.platform.statuses.back().node, 7);
  EXPECT_EQ(s.platform.statuses.back().line, "telnet");
}

// Without --comm the line is the one the drop file names: a DOOR32.SYS socket is telnet.
TEST(ConsoleStatus, TheLineOfADoor32FileIsItsCommType) {
  struct Case {
    std::string commType, line;
  };
  for (const Case& c : {Case{"2", "telnet"}, Case{"1", "device"}}) {
    DoorScenario s;
    std::string door32;
    for (const char* line :
         {"", "5", "38400", "Synchronet", "12", "Ann Lee", "annie", "50", "45", "1", "7"}) {
      door32 += (*line ? std::string(line) : c.commType) + "\r\n";
    }
    s.Write("DOOR32.SYS", door32);
    s.platform.OnScreenKeys("Post a AutoMessage", {"N"});
    ASSERT_EQ(s.Run("/Q"), 0);
    ASSERT_FALSE(s.platform.statuses.empty());
    EXPECT_EQ(s.platform.statuses.back().line, c.line);
    EXPECT_EQ(s.platform.statuses.back().node, 7);
    EXPECT_EQ(s.platform.statuses.back().caller, "Ann Lee");
  }
}

TEST(ConsoleStatus, ALocalVisitWithoutADropFileIsNodeOneAndSaysLocal) {
  DoorScenario s;
  s.platform.OnScreenKeys("Post a AutoMessage", {"N"});
  ASSERT_EQ(s.Run("/L /Q"), 0);
  ASSERT_FALSE(s.platform.statuses.empty());
  EXPECT_EQ(s.platform.statuses.back().node, 1);
  EXPECT_EQ(s.platform.statuses.back().line, "LOCAL");
}

}  // namespace
}  // namespace brim::test
