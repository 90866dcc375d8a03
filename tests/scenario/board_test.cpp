// The board and its question, on the test platform.

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace brim::test {
namespace {

TEST(Board, AnswerNEndsAborted) {
  DoorScenario s;
  s.platform.OnScreenKeys("Post a AutoMessage", {"N"});
  EXPECT_EQ(s.Run(), 0);
  EXPECT_TRUE(s.platform.ScreenShows("Aborted.")) << s.platform.ScreenText();
}

}  // namespace
}  // namespace brim::test
