#pragma once
// The visit's clock: allowed, used and idle seconds, counted by watching the seconds field of
// the time of day. Pure: the loops hand it the seconds field they read for their pass.

#include <string_view>

namespace brim {

struct SessionClock {
  int AllowedSeconds = 0;
  int UsedSeconds = 0;
  int IdleSeconds = 0;
  int WaitLimit = 0;
  int NextSecond = 0;  // the seconds field at which the next second is counted, 0-61
  int WarnStage = 0;
  int LastMinutesShown = -1;
  bool LimitInitialised = false;

  static constexpr int kDefaultSeconds = 300;
  static constexpr int kMostSeconds = 60000;

  // The visit's time, fixed once from the caller's minutes and the configured maximum.
  void InitTimeLimit(std::string_view minutesLeft, double maxTime);
  void ResetIdleClock(int second) {
    IdleSeconds = 0;
    NextSecond = second + 1;
  }
  // True when this pass counts a second: NextSecond and IdleSeconds move on. The loop adds
  // the second to UsedSeconds where its form says. A pass after a hold-up counts one more
  // second, so the count catches up by one per pass; the minute boundary is passed the same way.
  bool CountSecond(int second);
  // After the loop's checks: resynchronises after a jump across the minute and arms the count
  // for second 0 after second 59.
  void FinishPass(int second, bool counted);

  bool TimeUp() const { return UsedSeconds > AllowedSeconds - 1; }
  bool IdleUp() const { return IdleSeconds > WaitLimit - 1; }
};

}  // namespace brim
