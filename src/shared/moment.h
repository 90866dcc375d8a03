#pragma once
// Time as the programs see it: one reading, a Moment, serves a whole loop pass. The values
// alone; the platform's Clock reads them.

#include <cstdint>

namespace brim {

// Milliseconds on a clock that never steps back and does not fall to 0 at midnight.
using MonoMs = int64_t;

struct CivilDate {
  int year = 1996, month = 1, day = 1;
  bool operator==(const CivilDate&) const = default;
};

struct Moment {
  MonoMs mono = 0;
  CivilDate date;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  // The same moment for other systems: seconds since 1970 (UTC), and the local time's offset
  // east of UTC. Readings made by hand (tests) may leave them 0.
  int64_t unixSeconds = 0;
  int utcOffsetMinutes = 0;
  // Seconds since midnight, with fractions.
  double SinceMidnight() const {
    return hour * 3600.0 + minute * 60.0 + second + millisecond / 1000.0;
  }
  // The monotonic time at which the seconds field next changes.
  MonoMs NextWholeSecond() const { return mono + (1000 - millisecond); }
};

}  // namespace brim
