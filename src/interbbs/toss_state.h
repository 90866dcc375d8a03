#pragma once
// "BRIMQUIL.SEN", what the toss keeps in the door's folder: both keys of each message it has
// seen (newest last, at most kSeenLimit), and the outcome of a packet decided but perhaps not
// yet carried out. The outcome is written before any of its changes, so a toss killed midway
// carries it out at the start of the next run, each step once (docs/architecture.md).

#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "shared/files.h"
#include "shared/moment.h"

namespace brim::ftn {

constexpr const char* kTossStateFileName = "BRIMQUIL.SEN";
constexpr size_t kSeenLimit = 10000;

struct TossEntry {
  int category = 0;  // 0: posted; 1-5: turned down in that filter category
  std::string poster, text;
  bool operator==(const TossEntry&) const = default;
};

struct TossOutcome {
  std::string packet;                   // the packet's name in the inbound, removed once the
                                        // rest is in
  Moment at;                            // when the entries are dated
  std::vector<std::string> storeLines;  // records for the board
  std::vector<TossEntry> entries;       // for the log, in order; turned-down ones also go to
                                        // the sysop message file
};

// A message is known again by either key: a gateway may strip its MSGID, a board re-post it
// under a new one.
struct SeenMessage {
  std::string content;  // "#" and a hash of author, source, texts and date
  std::string msgId;    // "" for a message without one
  bool operator==(const SeenMessage&) const = default;
};

struct TossState {
  std::deque<SeenMessage> seen;
  std::optional<TossOutcome> pending;
};

struct StateError {
  std::string message;
};

std::string TossStateBytes(const TossState& state);
std::variant<TossState, StateError> ParseTossState(const std::vector<std::string>& lines);
// A missing file is an empty state; a malformed one is a FileError naming the line.
TossState ReadTossState(const WorkDir& dir);
void WriteTossState(const WorkDir& dir, const TossState& state);

}  // namespace brim::ftn
