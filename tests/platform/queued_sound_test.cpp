// Tones queued on a speaker or turned into bells, against a hand-moved clock.

#include "platform/queued_sound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brim {
namespace {

class HandClock final : public Clock {
 public:
  Moment Now() override {
    Moment moment;
    moment.mono = mono;
    return moment;
  }
  MonoMs mono = 1000;
};

// Records what the speaker was told, with the time it was told.
class RecordingDevice final : public ToneDevice {
 public:
  RecordingDevice(HandClock& clock, bool speaker) : clock_(clock), speaker_(speaker) {}
  bool HasSpeaker() const override { return speaker_; }
  void Play(int hertz, MonoMs ms) override {
    events.push_back(std::to_string(clock_.mono) + " play " + std::to_string(hertz) + "/" +
                     std::to_string(ms));
  }
  void Quiet() override { events.push_back(std::to_string(clock_.mono) + " quiet"); }
  void Bell() override { events.push_back(std::to_string(clock_.mono) + " bell"); }
  std::vector<std::string> events;

 private:
  HandClock& clock_;
  bool speaker_;
};

// Services the queue the way the platform's wait does: up to each next start, until empty.
void PlayOut(QueuedSound& sound, HandClock& clock) {
  for (int guard = 0; guard < 1000; ++guard) {
    std::optional<MonoMs> next = sound.Service(clock.mono);
    if (!next) return;
    clock.mono = *next;
  }
  FAIL() << "the queue never drained";
}

TEST(QueuedSound, TonesPlayOneAfterAnotherWithoutHoldingTheCaller) {
  HandClock clock;
  RecordingDevice device(clock, true);
  QueuedSound sound(clock, &device);
  sound.Tone(2000, 1);  // 55 ms
  sound.Silence(1);
  sound.Tone(1000, 1);
  // Queuing returns at once: only the first tone has started.
  EXPECT_EQ(device.events, (std::vector<std::string>{"1000 play 2000/55"}));
  EXPECT_TRUE(sound.ForegroundPending(clock.mono));
  PlayOut(sound, clock);
  EXPECT_EQ(device.events, (std::vector<std::string>{"1000 play 2000/55", "1110 play 1000/55"}));
  clock.mono += 55;
  EXPECT_FALSE(sound.ForegroundPending(clock.mono));
}

TEST(QueuedSound, BackgroundTonesAreNotWaitedForAndStopCutsThemShort) {
  HandClock clock;
  RecordingDevice device(clock, true);
  QueuedSound sound(clock, &device);
  sound.SetBackground(true);
  for (int i = 0; i < 8; ++i) sound.Tone(i % 2 ? 1000 : 2000, 1);
  EXPECT_FALSE(sound.ForegroundPending(clock.mono));
  sound.Stop();
  EXPECT_EQ(device.events.back(), "1000 quiet");
  EXPECT_EQ(sound.Service(clock.mono + 1000), std::nullopt);
}

TEST(QueuedSound, WithoutASpeakerAnAlertIsOneBell) {
  HandClock clock;
  RecordingDevice device(clock, false);
  QueuedSound sound(clock, &device);
  // Two alerts of three tones each, the second after the first has ended.
  for (int i = 0; i < 3; ++i) sound.Tone(1500, 2);
  clock.mono += 1000;
  for (int i = 0; i < 3; ++i) sound.Tone(1500, 2);
  sound.Beep();
  EXPECT_EQ(device.events, (std::vector<std::string>{"1000 bell", "2000 bell", "2000 bell"}));
}

TEST(QueuedSound, OutOfRangeTonesAreSilencesAndTheQueueIsCapped) {
  HandClock clock;
  RecordingDevice device(clock, true);
  QueuedSound sound(clock, &device);
  sound.Tone(5, 1);
  sound.Tone(30000, 1);
  sound.Tone(440, -3);
  PlayOut(sound, clock);
  EXPECT_TRUE(device.events.empty());
  clock.mono += 1000;
  for (size_t i = 0; i < QueuedSound::kMaxQueued + 100; ++i) sound.Tone(440, 1);
  PlayOut(sound, clock);
  EXPECT_EQ(device.events.size(), QueuedSound::kMaxQueued + 1);  // the first starts at once
}

TEST(QueuedSound, NoDeviceIsSilence) {
  HandClock clock;
  QueuedSound sound(clock, nullptr);
  sound.Tone(440, 10);
  sound.Beep();
  EXPECT_EQ(sound.Service(clock.mono), std::nullopt);
  EXPECT_FALSE(sound.ForegroundPending(clock.mono));
}

}  // namespace
}  // namespace brim
