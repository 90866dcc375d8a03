#pragma once
// The two ways a tone can sound: the PC speaker of a Linux virtual console, or the terminal's
// bell through the console view.

#include <memory>

#include "platform/console/console_view.h"
#include "platform/queued_sound.h"

namespace brim {

// The speaker of the virtual console open at fd, or nullptr when fd is no virtual console or
// the speaker may not be used from here.
std::unique_ptr<ToneDevice> OpenConsoleSpeaker(int fd);

class TerminalBell final : public ToneDevice {
 public:
  explicit TerminalBell(ConsoleView& view) : view_(view) {}
  bool HasSpeaker() const override { return false; }
  void Play(int, MonoMs) override {}
  void Quiet() override {}
  void Bell() override { view_.Bell(); }

 private:
  ConsoleView& view_;
};

}  // namespace brim
