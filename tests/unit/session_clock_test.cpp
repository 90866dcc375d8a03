// The visit's clock: the time limit and the counting of seconds from the seconds field.

#include "door/clock/session_clock.h"

#include <gtest/gtest.h>

namespace brim {
namespace {

TEST(SessionClock, TimeLimitFromMinutesAndMaximum) {
  const struct {
    const char* minutes;
    double maxTime;
    int allowed;
  } cases[] = {
      {"0", 300, 300},  {"-5", 300, 300},   {"2000", 300, 300}, {"2000", 60000, 60000},
      {"5", 600, 300},  {"10", 100, 600},   {"", 300, 300},     {"1.5", 300, 90},
      {"10", 119, 600}, {"10", 60001, 600}, {"10", 120, 120},
  };
  for (const auto& c : cases) {
    SessionClock clock;
    clock.InitTimeLimit(c.minutes, c.maxTime);
    EXPECT_EQ(clock.AllowedSeconds, c.allowed) << c.minutes << " " << c.maxTime;
  }
}

TEST(SessionClock, TimeLimitIsFixedOnce) {
  SessionClock clock;
  clock.InitTimeLimit("10", 60000);
  clock.AllowedSeconds += 60;
  clock.InitTimeLimit("1", 60000);
  EXPECT_EQ(clock.AllowedSeconds, 660);
}

// Runs passes at the given seconds fields and returns how many seconds were counted.
int CountAt(SessionClock& clock, std::initializer_list<int> seconds) {
  int counted = 0;
  for (int s : seconds) {
    bool c = clock.CountSecond(s);
    if (c) {
      ++clock.UsedSeconds;
      ++counted;
    }
    clock.FinishPass(s, c);
  }
  return counted;
}

TEST(SessionClock, EverySecondAcrossTheMinuteIsCountedOnce) {
  SessionClock clock;
  clock.ResetIdleClock(57);
  EXPECT_EQ(CountAt(clock, {57, 58, 58, 59, 59, 0, 0, 1, 1, 2}), 5);
  EXPECT_EQ(clock.UsedSeconds, 5);
  EXPECT_EQ(clock.NextSecond, 3);
}

TEST(SessionClock, AHeldUpLoopCatchesUpOneSecondAPass) {
  SessionClock clock;
  clock.ResetIdleClock(10);  // next to count: 11
  EXPECT_EQ(CountAt(clock, {16}), 1);
  EXPECT_EQ(CountAt(clock, {16, 16, 16, 16}), 4);
  EXPECT_EQ(CountAt(clock, {16}), 1);  // 11..16 is six seconds
  EXPECT_EQ(CountAt(clock, {16, 16}), 0);
  EXPECT_EQ(clock.IdleSeconds, 6);
}

TEST(SessionClock, AMissedMinuteBoundaryResynchronises) {
  SessionClock clock;
  clock.ResetIdleClock(57);  // next: 58
  EXPECT_EQ(CountAt(clock, {58}), 1);
  // 59, 0 and 1 were missed: two are counted pass by pass, then the jump adds the seconds
  // field (1) at once.
  EXPECT_EQ(CountAt(clock, {1, 1, 1, 1}), 2);
  EXPECT_EQ(clock.UsedSeconds, 4);
  EXPECT_EQ(CountAt(clock, {2}), 1);
}

}  // namespace
}  // namespace brim
