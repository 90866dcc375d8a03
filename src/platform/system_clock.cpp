/*
 * Reads the system's monotonic and real-time clocks and turns a wall-clock reading into local
 * calendar fields. Now takes both readings itself, while LocalMoment reads neither clock and works
 * only from the values handed to it.
 */
#include "platform/system_clock.h"

namespace brim {

MonoMs MonotonicMs() {
  timespec mono{};
  clock_gettime(CLOCK_MONOTONIC, &mono);
  return static_cast<MonoMs>(mono.tv_sec) * 1000 + mono.tv_nsec / 1000000;
}

MonoMs SystemClock::Mono() {
  return MonotonicMs();
}

Moment SystemClock::Now() {
  timespec wall{};
  clock_gettime(CLOCK_REALTIME, &wall);
  return LocalMoment(wall, Mono());
}

Moment LocalMoment(const timespec& wall, MonoMs mono) {
  Moment moment;
  moment.mono = mono;
  tm local{};
  time_t seconds = wall.tv_sec;
  localtime_r(&seconds, &local);
  // tm counts years from 1900 and months from 0, so 96 and 0 become January 1996.
  moment.date = CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  moment.hour = local.tm_hour;
  moment.minute = local.tm_min;
  // A leap second reads as the 59th, so the seconds field stays within the door's 0-59.
  moment.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  moment.millisecond = static_cast<int>(wall.tv_nsec / 1000000);
  moment.unixSeconds = static_cast<int64_t>(seconds);
  moment.utcOffsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
  return moment;
}

}  // namespace brim
