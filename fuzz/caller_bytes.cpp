// Any bytes from the caller at the board's question: the door answers sanely, never crashes,
// and nothing the caller sends reaches a sysop key or a file.

#include <cstdint>
#include <string_view>

#include "platform/caller_line/utf8_link.h"
#include "shared/store.h"
#include "support/door_probe.h"
#include "support/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  brim::test::DoorScenario s;
  // As on every real line: a PC line that takes typed UTF-8 letters as their plain letters.
  s.platform.WrapLink([](std::unique_ptr<brim::CallerLink> inner) {
    return std::make_unique<brim::Utf8CallerLink>(std::move(inner),
                                                  brim::Utf8CallerLink::Mode::kPc);
  });
  s.Write(brim::kStoreFileName, brim::test::StoreLine("A", "a"));
  brim::DoorProbe probe(s.Prepare());
  probe.OpenRemote();
  s.platform.CallerAt(100, std::string_view(reinterpret_cast<const char*>(data), size));
  s.platform.limit = 10LL * 60 * 1000;
  probe.RunFrom(brim::Stage::Board);
  // No caller byte deletes a record or leaves a line that does not read back whole: the store
  // still starts with its record, and holds only valid records (a post the caller made).
  std::string store = s.Read(brim::kStoreFileName);
  if (store.rfind(brim::test::StoreLine("A", "a"), 0) != 0) __builtin_trap();
  for (const auto& line : brim::ReadLines(s.dir.Path() / brim::kStoreFileName, 100)) {
    if (!brim::AutoMessageStore::ParseBoardRecord(line, 1996)) __builtin_trap();
  }
  return 0;
}
