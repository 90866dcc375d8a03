// A note file for the store: whatever it holds, the record it makes is one line of the
// store, within its caps, or nothing.

#include "utilities/note_files.h"

#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brim::fuzz::Check;
  const std::vector<std::string> lines =
      brim::ReadLines(brim::fuzz::ScratchFile(data, size), 3, brim::kNoteLineLimit);
  Check(lines.size() <= 3);
  std::optional<std::string> record = brim::NoteRecord(lines);
  if (!record) return 0;
  Check(record->size() <= 3 * brim::kNoteLineLimit + 2);
  Check(record->find_first_of("\r\n") == std::string::npos);
  return 0;
}
