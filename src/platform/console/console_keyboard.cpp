/*
 * Pump polls without blocking and has decoder_ turn bytes into keys, which ReadKey serves ahead of
 * those in more_. Once quiet_ is set, Pump leaves the descriptor alone until TakeInput is called
 * from outside.
 */
#include "platform/console/console_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace brim {

bool ConsoleKeyboard::KeyWaiting() {
  Pump();
  return HasKey();
}

Key ConsoleKeyboard::ReadKey() {
  Pump();
  if (decoder_.HasKey() || !more_ || more_->empty()) return decoder_.Take();
  Key key = std::move(more_->front());
  more_->pop_front();
  return key;
}

void ConsoleKeyboard::Pump() {
  MonoMs now = clock_.Mono();
  if (fd_ >= 0 && !quiet_) {
    pollfd ready{fd_, POLLIN, 0};
    // Any event counts, not only input: a hang-up must reach read, whose result sets hungUp_.
    if (poll(&ready, 1, 0) > 0 && ready.revents != 0) {
      TakeInput(now);
    } else {
      quiet_ = true;
    }
  }
  decoder_.Tick(now);
}

void ConsoleKeyboard::TakeInput(MonoMs now) {
  if (fd_ < 0) return;
  quiet_ = false;
  char bytes[kReadSize];
  ssize_t count = read(fd_, bytes, sizeof bytes);
  if (count > 0) {
    decoder_.Feed(std::string_view(bytes, static_cast<size_t>(count)), now);
  } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
    // The terminal hung up: no more keys, and nothing left to watch.
    fd_ = -1;
    hungUp_ = true;
  }
}

}  // namespace brim
