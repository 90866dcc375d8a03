#pragma once
// The machine's clocks: a monotonic one for delays and the local wall clock for the time of day.

#include <time.h>

#include "platform/clock.h"

namespace brim {

// The monotonic clock in milliseconds, for the few waits below the platform's Wait.
MonoMs MonotonicMs();

// The local civil time of a wall-clock reading (as CLOCK_REALTIME gives it), with mono beside it.
Moment LocalMoment(const timespec& wall, MonoMs mono);

class SystemClock final : public Clock {
 public:
  Moment Now() override;
  MonoMs Mono() override;
};

}  // namespace brim
