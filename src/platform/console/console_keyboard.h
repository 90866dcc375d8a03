#pragma once
// The sysop's keyboard: the bytes the console's terminal sends, decoded into PC keys.

#include <deque>
#include <optional>

#include "platform/clock.h"
#include "platform/console/key_decoder.h"
#include "platform/console/keyboard.h"

namespace brim {

class ConsoleKeyboard final : public Keyboard {
 public:
  // fd: the console's input, or -1 for a run without one.
  ConsoleKeyboard(int fd, Clock& clock) : fd_(fd), clock_(clock) {}

  // Keys decoded elsewhere (a watcher's), read after the terminal's own; nullptr for none.
  void SetMoreKeys(std::deque<Key>* more) { more_ = more; }

  bool KeyWaiting() override;
  Key ReadKey() override;
  bool Closed() const override { return hungUp_; }

  // For the platform's wait. The descriptor to watch, or -1 (none, or the terminal is gone).
  int Fd() const { return fd_; }
  // Reads what the terminal has sent; called when the descriptor is ready.
  void TakeInput(MonoMs now);
  void Tick(MonoMs now) { decoder_.Tick(now); }
  std::optional<MonoMs> Deadline() const { return decoder_.Deadline(); }
  bool HasKey() const { return decoder_.HasKey() || (more_ && !more_->empty()); }

 private:
  static constexpr size_t kReadSize = 256;
  // Takes in what is there without waiting.
  void Pump();

  int fd_;
  bool hungUp_ = false;
  // A look found the terminal quiet. Until the platform's wait, which polls it before it
  // sleeps, finds it ready (TakeInput), there is nothing to look for.
  bool quiet_ = false;
  Clock& clock_;
  KeyDecoder decoder_;
  std::deque<Key>* more_ = nullptr;
};

}  // namespace brim
