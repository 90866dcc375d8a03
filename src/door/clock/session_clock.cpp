/*
 * Turns a seconds field that wraps after 59 into running counts: CountSecond takes at most one
 * second a pass, then FinishPass carries the count over the minute.
 */
#include "door/clock/session_clock.h"

#include <cmath>

#include "shared/text.h"

namespace brim {

void SessionClock::InitTimeLimit(std::string_view minutesLeft, double maxTime) {
  if (LimitInitialised) return;
  LimitInitialised = true;
  double allowed = AllowedSeconds;
  double fromDropFile = ValueOf(minutesLeft) * 60;
  if (fromDropFile > 0) allowed = fromDropFile;
  if (allowed < 1) allowed = kDefaultSeconds;
  if (allowed > kMostSeconds) allowed = kMostSeconds;
  AllowedSeconds = static_cast<int>(std::fabs(std::trunc(allowed)));
  if (maxTime < AllowedSeconds && maxTime > 119 && maxTime < 60001) {
    AllowedSeconds = static_cast<int>(maxTime);
  }
}

bool SessionClock::CountSecond(int second) {
  // While second 0 is awaited, a field still at 59 must not count again.
  bool counted =
      second == NextSecond || (NextSecond != 0 && (second > NextSecond || second + 2 < NextSecond));
  if (counted) {
    ++NextSecond;
    ++IdleSeconds;
  }
  return counted;
}

void SessionClock::FinishPass(int second, bool counted) {
  // A jump to second 3 sets NextSecond to 4 and adds 3 to UsedSeconds.
  if (NextSecond > 60) {
    NextSecond = second + 1;
    UsedSeconds += second;
  }
  if (counted && second == 59) NextSecond = 0;
}

}  // namespace brim
