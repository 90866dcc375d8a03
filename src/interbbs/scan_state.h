#pragma once
// "BRIMQUIL.MRK", what the scan keeps in the door's folder: how far it has read the activity
// log and the posts it read last, the serial number its next message and packet take, and a
// packet written but perhaps not yet renamed into the outbound (docs/architecture.md).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "interbbs/door_posts.h"
#include "shared/files.h"

namespace brim::ftn {

constexpr const char* kScanStateFileName = "BRIMQUIL.MRK";
// The most lines the file has: the mark, the next serial, a staged packet, and the keys of the
// posts in the lines the mark covers (a post's box takes three lines at least).
constexpr size_t kScanStateLines = 6 + kMostRecent;

struct ScanState {
  LogMark mark;
  uint32_t next = 0;
  // A complete packet in the outbound under a hidden name, and the name it is to be given:
  // names alone, never paths.
  std::string staged, final;
  bool operator==(const ScanState&) const = default;
};

// A serial number as packet names and MSGIDs write it: eight lower-case hex digits.
std::string SerialText(uint32_t serial);

std::string ScanStateBytes(const ScanState& state);
// Nothing when the lines are not a state this program writes.
std::optional<ScanState> ParseScanState(const std::vector<std::string>& lines);
// Nothing when there is no file (the first scan); a malformed file is a FileError.
std::optional<ScanState> ReadScanState(const WorkDir& dir);
void WriteScanState(const WorkDir& dir, const ScanState& state);

}  // namespace brim::ftn
