#pragma once
// Tones that never hold the program up: each is queued with its length and started when the
// one before it has ended, from the platform's wait. Where there is no speaker, an alert (the
// tones queued one after another without a pause between them) is one terminal bell.

#include <deque>
#include <optional>

#include "platform/clock.h"
#include "platform/sound.h"

namespace brim {

// Where tones sound.
class ToneDevice {
 public:
  virtual ~ToneDevice() = default;
  // True when Play makes a sound; false when every alert is a bell instead.
  virtual bool HasSpeaker() const = 0;
  // Starts a tone that stops by itself after ms.
  virtual void Play(int hertz, MonoMs ms) = 0;
  virtual void Quiet() = 0;
  virtual void Bell() = 0;
};

class QueuedSound final : public Sound {
 public:
  static constexpr size_t kMaxQueued = 512;
  static constexpr int kBeepHertz = 800;
  static constexpr double kBeepTicks = 4.5;

  // A null device is silence.
  QueuedSound(Clock& clock, ToneDevice* device) : clock_(clock), device_(device) {}

  void SetBackground(bool on) override { background_ = on; }
  void Tone(int hertz, double ticks) override;
  void Silence(double ticks) override;
  void Beep() override;

  // Starts what is due by now; returns when the next tone is to start, if one waits.
  std::optional<MonoMs> Service(MonoMs now);
  // True while tones queued in the foreground have still to play.
  bool ForegroundPending(MonoMs now) const;
  // Forgets the queue and silences background play.
  void Stop();

  static MonoMs TicksToMs(double ticks);

 private:
  struct Entry {
    int hertz;  // 0: silence
    MonoMs ms;
    bool background;
  };
  void Queue(int hertz, MonoMs ms);

  Clock& clock_;
  ToneDevice* device_;
  bool background_ = false;
  std::deque<Entry> queue_;
  MonoMs busyUntil_ = 0;         // when the tone now sounding (or the alert, for bells) ends
  bool lastForeground_ = false;  // the tone now sounding was queued in the foreground
  bool alertRang_ = false;
};

}  // namespace brim
