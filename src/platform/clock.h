#pragma once
// The clock the programs read: one Moment per loop pass (the time values are shared's).

#include "shared/moment.h"

namespace brim {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Moment Now() = 0;
  // The monotonic time alone, for a platform's own timing; cheaper than a whole Now.
  virtual MonoMs Mono() { return Now().mono; }
};

}  // namespace brim
