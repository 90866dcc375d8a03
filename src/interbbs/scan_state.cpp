#include "interbbs/scan_state.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace brim::ftn {

namespace {

// The longest line the state holds: the log's header line, as long as a line of the log is
// read, after its key. Read shorter, the header would never match the log's again, and every
// scan would send the whole log once more.
constexpr size_t kStateLineBytes = kMaxLineBytes + 8;

std::optional<std::string> Value(const std::string& line, std::string_view key) {
  if (line.size() < key.size() + 1 || line.compare(0, key.size(), key) != 0 ||
      line[key.size()] != ' ') {
    return std::nullopt;
  }
  return line.substr(key.size() + 1);
}

}  // namespace

std::string SerialText(uint32_t serial) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08x", serial);
  return buffer;
}

std::string ScanStateBytes(const ScanState& state) {
  std::vector<std::string> lines{"log " + state.mark.header,
                                 "line " + std::to_string(state.mark.lines),
                                 "next " + SerialText(state.next)};
  if (!state.staged.empty()) {
    lines.push_back("send " + state.staged);
    lines.push_back("as " + state.final);
  }
  return JoinLines(lines);
}

std::optional<ScanState> ParseScanState(const std::vector<std::string>& lines) {
  if (lines.size() != 3 && lines.size() != 5) return std::nullopt;
  ScanState state;
  auto header = Value(lines[0], "log");
  auto count = Value(lines[1], "line");
  auto next = Value(lines[2], "next");
  if (!header || !count || !next || count->empty() || count->size() > 12 ||
      count->find_first_not_of("0123456789") != std::string::npos || next->size() != 8 ||
      next->find_first_not_of("0123456789abcdef") != std::string::npos) {
    return std::nullopt;
  }
  // A count this system's size_t cannot hold (a 32-bit one) is no count of its log's lines.
  const unsigned long long counted = std::stoull(*count);
  if (counted > std::numeric_limits<size_t>::max()) return std::nullopt;
  state.mark = LogMark{*header, static_cast<size_t>(counted)};
  state.next = static_cast<uint32_t>(std::strtoul(next->c_str(), nullptr, 16));
  if (lines.size() == 5) {
    auto staged = Value(lines[3], "send");
    auto final = Value(lines[4], "as");
    if (!staged || !final || staged->empty() || final->empty()) return std::nullopt;
    state.staged = *staged;
    state.final = *final;
  }
  return state;
}

std::optional<ScanState> ReadScanState(const WorkDir& dir) {
  const auto file = dir / kScanStateFileName;
  if (!StatFile(file).exists) return std::nullopt;
  std::optional<ScanState> state = ParseScanState(ReadLines(file, 6, kStateLineBytes));
  if (!state) {
    throw FileError("cannot read " + file.string() +
                    ": not a scan state this program writes (remove it: the next scan then "
                    "starts at the end of BRIMQUIL.LOG)");
  }
  return state;
}

void WriteScanState(const WorkDir& dir, const ScanState& state) {
  RewriteFile(dir / kScanStateFileName, ScanStateBytes(state));
}

}  // namespace brim::ftn
