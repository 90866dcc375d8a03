// The local keyboard's decoder on arbitrary bytes and arrival times. Every key it gives is one
// byte (never 0 or above 127) or byte 0 and a scan code, and nothing pends past its deadline.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/console/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  brim::KeyDecoder decoder;
  brim::MonoMs now = 0;
  size_t i = 0;
  // Each chunk: a byte of elapsed time (0-255 ms), a byte of length, then that many bytes.
  while (i + 2 <= size) {
    now += data[i];
    size_t length = data[i + 1] % 16;
    i += 2;
    length = std::min(length, size - i);
    decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + i), length), now);
    i += length;
    while (decoder.HasKey()) {
      brim::Key key = decoder.Take();
      bool plain = key.size() == 1 && key[0] != '\0' && static_cast<unsigned char>(key[0]) < 128;
      if (!plain && !(brim::IsExtended(key) && key[1] != '\0')) std::abort();
    }
  }
  if (auto deadline = decoder.Deadline()) {
    decoder.Tick(*deadline);
    if (decoder.Deadline()) std::abort();
  }
  return 0;
}
