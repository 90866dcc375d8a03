// brimwatch reading what a door sends over the console socket: arbitrary bytes, then the
// door's end. The session never crashes and always ends, and what it shows stays a screen; a
// status record the listing takes from the same bytes keeps within the protocol's caps.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/console/console_protocol.h"
#include "support/fake_platform.h"
#include "watch/watch_session.h"

namespace {

void CheckStatusRecords(std::string_view bytes) {
  brim::console::Reader reader;
  reader.Feed(bytes);
  while (auto message = reader.Next()) {
    if (message->type != brim::console::kStatus) continue;
    const auto status = brim::console::DecodeStatus(message->payload);
    if (!status) continue;
    for (const std::string* text :
         {&status->caller, &status->line, &status->stage, &status->address}) {
      if (text->size() > brim::console::kMostText) std::abort();
    }
    if (status->node < 0 || status->node > 65535 || status->secondsLeft < -1 || status->pid < 0) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckStatusRecords(std::string_view(reinterpret_cast<const char*>(data), size));
  brim::test::FakePlatform platform;
  // Two pieces, so a message may be split between arrivals.
  const size_t half = size / 2;
  platform.CallerAt(10, std::string(reinterpret_cast<const char*>(data), half));
  platform.CallerAt(20, std::string(reinterpret_cast<const char*>(data) + half, size - half));
  platform.KeyAt(30, "N");
  platform.HangupAt(1000);
  brim::WatchEnd end = brim::WatchConsole(platform);
  if (end.node < 0 || end.node > 65535) std::abort();
  const brim::LocalScreen& screen = platform.Screen();
  if (screen.Row() < 1 || screen.Row() > brim::LocalScreen::kRows) std::abort();
  for (int row = 1; row <= brim::LocalScreen::kRows; ++row) {
    for (int col = 1; col <= brim::LocalScreen::kCols; ++col) {
      const brim::Cell& cell = screen.At(row, col);
      if (cell.fg > 31 || cell.bg > 7) std::abort();
    }
  }
  return 0;
}
