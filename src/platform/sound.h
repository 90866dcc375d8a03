#pragma once
// Tones on the local speaker. Lengths are in PC clock ticks of 1/18.2 second.

namespace brim {

constexpr double kTicksPerSecond = 18.2;

class Sound {
 public:
  virtual ~Sound() = default;
  // Background play: tones are queued and play while the program goes on. Otherwise a tone
  // still never holds the program up longer than its own length.
  virtual void SetBackground(bool on) = 0;
  virtual void Tone(int hertz, double ticks) = 0;
  virtual void Silence(double ticks) = 0;
  // One short alert (the terminal bell where there is no speaker).
  virtual void Beep() = 0;
};

}  // namespace brim
