// The answer of a caller's terminal to the question of --utf8=auto, mixed with anything the
// caller types, on the asking link in virtual time. The wait never runs past its cap, the door
// never reads more bytes than came, and the choice is always one of the two with its reason.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/caller_line/learn_terminal.h"
#include "platform/caller_line/utf8_link.h"
#include "support/fake_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  brim::test::FakePlatform platform;
  brim::Utf8CallerLink* link = nullptr;
  platform.WrapLink([&link](std::unique_ptr<brim::CallerLink> inner) {
    auto wrapper =
        std::make_unique<brim::Utf8CallerLink>(std::move(inner), brim::Utf8CallerLink::Mode::kAsk);
    link = wrapper.get();
    return wrapper;
  });
  platform.Link().Open(brim::LineParams{});
  // Each chunk: a byte of elapsed time (0-255 ms, times 8), a byte of length, then the bytes.
  brim::MonoMs at = 0;
  size_t i = 0, received = 0;
  while (i + 2 <= size) {
    at += data[i] * 8;
    size_t length = std::min<size_t>(data[i + 1] % 32, size - i - 2);
    i += 2;
    platform.CallerAt(at, std::string_view(reinterpret_cast<const char*>(data + i), length));
    i += length;
    received += length;
  }
  brim::LearnCallerTerminal(platform, true);
  if (platform.Now() > brim::ProbeDecoder::kMostWaitMs) std::abort();
  const std::string note = link->TerminalNote();
  if (!note.starts_with("UTF-8 (answered column 2)") && !note.starts_with("CP437 (")) std::abort();
  size_t read = 0;
  for (;;) {
    while (link->DataWaiting()) {
      link->ReadByte();
      ++read;
    }
    if (platform.Now() > at) break;
    platform.Wait(at + 1, brim::kWakeNever);
  }
  if (read > received) std::abort();
  return 0;
}
