#pragma once
// The local keyboard, read without waiting.

#include "platform/console/keys.h"

namespace brim {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // True when a whole key is ready to be read.
  virtual bool KeyWaiting() = 0;
  // The next key, or "" when none is ready; a key read is removed.
  virtual Key ReadKey() = 0;
  // True once the keyboard's terminal hung up: no key will come any more.
  virtual bool Closed() const { return false; }
};

}  // namespace brim
