// A store file of any bytes through the utilities' listing: the newest 9 lines are kept, the
// lines that fail the check are removed, and what is left is only records the listing shows.

#include <cstdint>
#include <string_view>

#include "fuzz_file.h"
#include "shared/store.h"
#include "support/scenario.h"
#include "utilities/check_record.h"
#include "utilities/store_edits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brim::fuzz::Check;
  static brim::test::TempDir dir;
  const brim::WorkDir work(dir.Path());
  const std::filesystem::path store = work / brim::kStoreFileName;
  brim::test::WriteBytes(store, std::string_view(reinterpret_cast<const char*>(data), size));
  if (brim::ProbeFile(work, store)) {
    brim::KeepNewestStoreLines(work, 9);
    std::vector<std::string> lines = brim::ReadStoreLines(work);
    Check(lines.size() <= 9);
    size_t removed = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (!brim::CheckRecord(lines[i], 1996)) {
        Check(brim::RemoveStoreLine(work, lines[i], i - removed));
        ++removed;
      }
    }
    for (const std::string& line : brim::ReadStoreLines(work)) {
      Check(brim::CheckRecord(line, 1996).has_value());
    }
    brim::AppendStoreLine(work, "Fuzz~01-05-1996~text");
    Check(brim::CheckRecord(brim::ReadStoreLines(work).back(), 1996).has_value());
  }
  brim::RemoveFile(store);
  return 0;
}
