// The start-up countdown: a row of diamonds, one turned into a square each second, unless /Q.

#include <algorithm>
#include <cmath>

#include "door/door.h"
#include "shared/cp437.h"

namespace brim {

namespace {

constexpr double kLeastDelay = 3, kMostDelay = 10;

}  // namespace

void Door::StartupCountdown() {
  if (settings_.QuickMode) return;
  LocalScreen& screen = Screen();
  screen.SetColors(7, 0);
  screen.Write("[");
  screen.SetForeground(15);
  screen.Write("Delaying");
  screen.SetForeground(7);
  screen.Write("] [");
  const int count =
      static_cast<int>(std::lround(std::clamp(settings_.StartDelay, kLeastDelay, kMostDelay)));
  const int first = screen.Col();
  screen.SetForeground(15);
  screen.Write(std::string(count, cp437::kDiamond));
  screen.SetForeground(7);
  screen.Write("]");
  screen.SetColors(15, 0);
  screen.MoveToColumn(first);
  for (int i = 0; i < count; ++i) {
    Delay(1);
    // A caller who hangs up meanwhile is noticed here, not after the whole countdown.
    CheckCarrier();
    screen.Write(std::string(1, cp437::kSquareMark));
  }
}

}  // namespace brim
