#include "interbbs/scan_state.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "interbbs/packet_files.h"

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

std::optional<size_t> Number(const std::string& line, std::string_view key) {
  auto digits = Value(line, key);
  if (!digits || digits->empty() || digits->size() > 12 ||
      digits->find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  // A count this system's size_t cannot hold (a 32-bit one) is no count of its log's lines.
  const unsigned long long value = std::stoull(*digits);
  if (value > std::numeric_limits<size_t>::max()) return std::nullopt;
  return static_cast<size_t>(value);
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
  if (state.mark.covered > 0) {
    lines.push_back("back " + std::to_string(state.mark.covered));
    for (const std::string& key : state.mark.recent) lines.push_back("seen " + key);
  }
  return JoinLines(lines);
}

std::optional<ScanState> ParseScanState(const std::vector<std::string>& lines) {
  if (lines.size() < 3 || lines.size() > kScanStateLines) return std::nullopt;
  ScanState state;
  auto header = Value(lines[0], "log");
  auto count = Number(lines[1], "line");
  auto next = Value(lines[2], "next");
  if (!header || !count || !next || next->size() != 8 ||
      next->find_first_not_of("0123456789abcdef") != std::string::npos) {
    return std::nullopt;
  }
  state.mark.header = *header;
  state.mark.lines = *count;
  state.next = static_cast<uint32_t>(std::strtoul(next->c_str(), nullptr, 16));
  size_t at = 3;
  if (at < lines.size() && Value(lines[at], "send")) {
    auto staged = Value(lines[at], "send");
    auto final = at + 1 < lines.size() ? Value(lines[at + 1], "as") : std::nullopt;
    if (!final || !IsFileName(*staged) || !IsFileName(*final)) return std::nullopt;
    state.staged = *staged;
    state.final = *final;
    at += 2;
  }
  // States of an older version end here: the lines before their mark are not read again.
  if (at < lines.size()) {
    auto covered = Number(lines[at++], "back");
    if (!covered || *covered == 0 || *covered > kRecentLines || *covered > state.mark.lines) {
      return std::nullopt;
    }
    state.mark.covered = *covered;
    for (; at < lines.size(); ++at) {
      auto key = Value(lines[at], "seen");
      if (!key || key->empty()) return std::nullopt;
      state.mark.recent.push_back(*key);
    }
  }
  return state;
}

std::optional<ScanState> ReadScanState(const WorkDir& dir) {
  const auto file = dir / kScanStateFileName;
  if (!StatFile(file).exists) return std::nullopt;
  std::optional<ScanState> state =
      ParseScanState(ReadLines(file, kScanStateLines + 1, kStateLineBytes));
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
