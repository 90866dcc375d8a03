#include <linux/kd.h>
#include <sys/ioctl.h>

#include <algorithm>

#include "platform/tone_devices.h"

namespace brim {

namespace {

// The PC's timer clock, which the speaker's frequency divides.
constexpr long kTimerHertz = 1193180;

class ConsoleSpeaker final : public ToneDevice {
 public:
  explicit ConsoleSpeaker(int fd) : fd_(fd) {}
  bool HasSpeaker() const override { return true; }
  // The kernel ends the tone by itself, so a tone never outlives the program.
  void Play(int hertz, MonoMs ms) override {
    unsigned long count = static_cast<unsigned long>(kTimerHertz / std::max(hertz, 1)) & 0xFFFF;
    unsigned long length = static_cast<unsigned long>(std::clamp<MonoMs>(ms, 1, 0xFFFF));
    ioctl(fd_, KDMKTONE, (length << 16) | count);
  }
  void Quiet() override { ioctl(fd_, KIOCSOUND, 0); }
  void Bell() override {}

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<ToneDevice> OpenConsoleSpeaker(int fd) {
  if (fd < 0) return nullptr;
  char type = 0;
  if (ioctl(fd, KDGKBTYPE, &type) != 0) return nullptr;
  // The speaker answers only a process that owns the console (or may configure ttys).
  if (ioctl(fd, KIOCSOUND, 0) != 0) return nullptr;
  return std::make_unique<ConsoleSpeaker>(fd);
}

}  // namespace brim
