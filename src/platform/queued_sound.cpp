#include "platform/queued_sound.h"

#include <algorithm>
#include <cmath>

#include "platform/sound.h"

namespace brim {

namespace {

// What a speaker can sound; any other frequency is a silence of the same length.
constexpr int kLowestHertz = 20;
constexpr int kHighestHertz = 20000;

}  // namespace

MonoMs QueuedSound::TicksToMs(double ticks) {
  if (!(ticks > 0)) return 0;
  double ms = std::round(std::min(ticks, 65535.0) * 1000.0 / kTicksPerSecond);
  return std::max<MonoMs>(1, static_cast<MonoMs>(ms));
}

void QueuedSound::Tone(int hertz, double ticks) {
  if (hertz < kLowestHertz || hertz > kHighestHertz) hertz = 0;
  Queue(hertz, TicksToMs(ticks));
}

void QueuedSound::Silence(double ticks) {
  Queue(0, TicksToMs(ticks));
}

void QueuedSound::Beep() {
  if (!device_) return;
  if (!device_->HasSpeaker()) {
    device_->Bell();
    return;
  }
  Tone(kBeepHertz, kBeepTicks);
}

void QueuedSound::Queue(int hertz, MonoMs ms) {
  if (!device_ || ms <= 0) return;
  MonoMs now = clock_.Mono();
  Service(now);
  if (!device_->HasSpeaker()) {
    // No speaker: only the alert's extent is kept, to know where the next alert begins.
    if (now >= busyUntil_) alertRang_ = false;
    if (hertz > 0 && !alertRang_) {
      device_->Bell();
      alertRang_ = true;
    }
    busyUntil_ = std::max(busyUntil_, now) + ms;
    return;
  }
  if (queue_.size() >= kMaxQueued) return;
  queue_.push_back({hertz, ms, background_});
  Service(now);
}

std::optional<MonoMs> QueuedSound::Service(MonoMs now) {
  if (!device_ || !device_->HasSpeaker()) return std::nullopt;
  while (!queue_.empty() && now >= busyUntil_) {
    Entry entry = queue_.front();
    queue_.pop_front();
    if (entry.hertz > 0) device_->Play(entry.hertz, entry.ms);
    // A late start keeps each tone's own length rather than shortening the next one.
    busyUntil_ = now + entry.ms;
    lastForeground_ = !entry.background;
  }
  if (queue_.empty()) return std::nullopt;
  return busyUntil_;
}

bool QueuedSound::ForegroundPending(MonoMs now) const {
  if (now < busyUntil_ && lastForeground_) return true;
  return std::any_of(queue_.begin(), queue_.end(), [](const Entry& e) { return !e.background; });
}

void QueuedSound::Stop() {
  queue_.clear();
  // A foreground tone still sounding ends by itself; background play is cut short.
  if (device_ && device_->HasSpeaker() && !lastForeground_) device_->Quiet();
}

}  // namespace brim
