// The wall clock past 2038: a post made then is stored and shown with its own date (the board
// writes its zeros as O), on 32-bit hosts as on 64-bit ones.

#include "platform/system_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "shared/dates.h"

namespace brim {
namespace {

// The time zone of the test's readings, UTC, and the one before it put back after.
class UtcZone {
 public:
  UtcZone() {
    if (const char* zone = std::getenv("TZ")) saved_ = zone;
    setenv("TZ", "UTC0", 1);
    tzset();
  }
  ~UtcZone() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  UtcZone(const UtcZone&) = delete;
  UtcZone& operator=(const UtcZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

TEST(SystemClock, ReadingsPast2038KeepTheirDate) {
  struct Case {
    long long seconds;
    const char* fileDate;
    const char* shown;
    const char* clock;
  };
  const Case cases[] = {
      {2147483647LL, "01-19-2038", "January 19, 2O38", "03:14:07"},  // the last 32-bit second
      {2147483648LL, "01-19-2038", "January 19, 2O38", "03:14:08"},  // the first one past it
      {2214187200LL, "03-01-2040", "March 1, 2O4O", "04:00:00"},
      {4294967296LL, "02-07-2106", "February 7, 21O6", "06:28:16"},  // past 32 unsigned bits
  };
  UtcZone utc;
  for (const Case& c : cases) {
    timespec wall{};
    wall.tv_sec = static_cast<time_t>(c.seconds);
    wall.tv_nsec = 250000000;
    const Moment moment = LocalMoment(wall, 7);
    const std::string stored = FileDate(moment.date);
    EXPECT_EQ(stored, c.fileDate) << c.seconds;
    EXPECT_EQ(PostDateLong(stored), c.shown) << c.seconds;
    EXPECT_EQ(ClockTime(moment), c.clock) << c.seconds;
    EXPECT_EQ(moment.millisecond, 250) << c.seconds;
  }
}

}  // namespace
}  // namespace brim
