// The scan's state file and the log it reads: whatever BRIMQUIL.MRK holds, it is a state within
// its limits that writes back as itself, or no state; whatever BRIMQUIL.LOG holds, a read from
// the mark a read gave finds nothing new there, and the mark knows at most its share of posts.

#include <cstdint>

#include "fuzz_file.h"
#include "interbbs/door_posts.h"
#include "interbbs/scan_state.h"
#include "shared/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brim::fuzz::Check;
  namespace ftn = brim::ftn;
  const auto& file = brim::fuzz::ScratchFile(data, size);
  const std::vector<std::string> lines =
      brim::ReadLines(file, ftn::kScanStateLines + 1, brim::kMaxLineBytes + 8);
  if (std::optional<ftn::ScanState> state = ftn::ParseScanState(lines)) {
    Check(state->mark.covered <= ftn::kRecentLines && state->mark.covered <= state->mark.lines);
    Check(state->mark.recent.size() <= ftn::kMostRecent);
    const std::string bytes = ftn::ScanStateBytes(*state);
    const auto& again =
        brim::fuzz::ScratchFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    Check(ftn::ParseScanState(
              brim::ReadLines(again, ftn::kScanStateLines + 1, brim::kMaxLineBytes + 8)) == state);
    brim::fuzz::ScratchFile(data, size);
  }
  const ftn::LogReading first = ftn::ReadDoorPosts(file, ftn::LogMark{}, 1000);
  Check(first.posts.size() <= 1000);
  Check(first.end.covered <= ftn::kRecentLines && first.end.covered <= first.end.lines);
  Check(first.end.recent.size() <= ftn::kMostRecent);
  if (first.posts.size() < 1000) Check(ftn::ReadDoorPosts(file, first.end, 1000).posts.empty());
  return 0;
}
