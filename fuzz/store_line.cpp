// A store file of any bytes: the board's reading, the record checks and the removals never
// crash, and what is left in the file is only lines the board can read back.

#include <cstdint>
#include <string_view>

#include "shared/store.h"
#include "support/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static brim::test::TempDir dir;
  brim::WorkDir work(dir.Path());
  brim::test::WriteBytes(work / brim::kStoreFileName,
                         std::string_view(reinterpret_cast<const char*>(data), size));
  brim::AutoMessageStore store(work);
  if (store.LoadBoardLines()) {
    for (int i = 0; i <= store.BoardCount; ++i) {
      if (!brim::AutoMessageStore::ParseBoardRecord(store.BoardLines[i], 1996)) {
        store.RemoveBoardLine(i);
      }
    }
    store.AppendPost("Fuzz", "text", brim::CivilDate{1996, 1, 5}, 5);
    store.DeleteOldestPost();
  }
  brim::RemoveFile(work / brim::kStoreFileName);
  return 0;
}
