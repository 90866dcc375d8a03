/*
 * Turns a toss state into lines of text and back, one keyword and a space at the start of each
 * line. TossStateBytes writes the seen messages in their order, then the pending outcome if there
 * is one. ParseTossState goes through the lines once and hands a problem back as a StateError,
 * which ReadTossState raises as a FileError with the file's path.
 */
#include "interbbs/toss_state.h"

#include "interbbs/oneliner.h"
#include "interbbs/packet.h"
#include "interbbs/packet_files.h"
#include "shared/dates.h"
#include "shared/text.h"

namespace brim::ftn {

namespace {

constexpr size_t kContentKeyLength = 17;  // "#" and 16 hex digits (key_hash.h)

// The seen keys, and the largest pending outcome: a record and an entry for every oneliner of
// a packet's messages, with its two lines.
constexpr size_t kStateLineLimit = kSeenLimit + 2 + 2 * kMessagesPerPacket * kOnelinersPerMessage;

// Trusts that HasKey matched first and skips the key and one character: for "add x" and the key
// "add" it returns what starts at index 4, "x".
std::string Field(std::string_view line, std::string_view key) {
  return line.size() > key.size() ? std::string(line.substr(key.size() + 1)) : std::string();
}

// The space must be there, so a bare "seen" or a longer word such as "tossed" does not match.
bool HasKey(std::string_view line, std::string_view key) {
  return line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == ' ';
}

// "12-24-2026 14:03:22"
std::optional<Moment> ParseStamp(std::string_view text) {
  // The length is tested first, which keeps every index and substr below in range.
  if (text.size() != 19 || text[2] != '-' || text[5] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  auto number = [&](size_t at, size_t count) {
    return WholeValue(ValueOf(text.substr(at, count)));
  };
  Moment at;
  // The text puts the month first, the date the year: in "12-24-2026" the year is at 6, the month
  // at 0, the day at 3.
  at.date = CivilDate{number(6, 4), number(0, 2), number(3, 2)};
  at.hour = number(11, 2);
  at.minute = number(14, 2);
  at.second = number(17, 2);
  if (at.date.month < 1 || at.date.month > 12 || at.date.day < 1 || at.date.day > 31 ||
      at.hour > 23 || at.minute > 59 || at.second > 59) {
    return std::nullopt;
  }
  return at;
}

// "#hash MSGID", "#hash", or an older version's line of one key: the MSGID of a message that
// had one, the hash of one that had none.
SeenMessage ParseSeen(const std::string& value) {
  // With nothing but hex digits after "#" the search gives npos, which also passes; with a MSGID
  // behind the hash it stops at the space, index 17. An earlier stop makes the value a plain
  // MSGID, even one that begins with "#".
  const bool hash = value.size() >= kContentKeyLength && value[0] == '#' &&
                    value.find_first_not_of("0123456789abcdef", 1) >= kContentKeyLength &&
                    (value.size() == kContentKeyLength || value[kContentKeyLength] == ' ');
  if (!hash) return SeenMessage{"", value};
  const std::string msgId =
      value.size() > kContentKeyLength ? value.substr(kContentKeyLength + 1) : std::string();
  return SeenMessage{value.substr(0, kContentKeyLength), msgId};
}

}  // namespace

std::string TossStateBytes(const TossState& state) {
  std::vector<std::string> lines;
  for (const SeenMessage& m : state.seen) {
    // An older version's MSGID alone is kept as it was.
    std::string keys = m.content;
    if (!m.msgId.empty()) keys += (keys.empty() ? "" : " ") + m.msgId;
    lines.push_back("seen " + keys);
  }
  if (state.pending) {
    const TossOutcome& p = *state.pending;
    // This line has to come before the outcome's others, since the parser refuses them until it
    // has seen a toss.
    lines.push_back("toss " + p.packet);
    lines.push_back("at " + FileDate(p.at.date) + " " + ClockTime(p.at));
    for (const std::string& line : p.storeLines) lines.push_back("add " + line);
    for (const TossEntry& e : p.entries) {
      // The parser splits at the first "~" after the category, so the text may contain one but the
      // poster may not: "down 3~Ann~a~b" reads back as category 3, poster "Ann", text "a~b".
      lines.push_back(e.category == 0
                          ? "post " + e.poster + "~" + e.text
                          : "down " + std::to_string(e.category) + "~" + e.poster + "~" + e.text);
    }
  }
  return JoinLines(lines);
}

std::variant<TossState, StateError> ParseTossState(const std::vector<std::string>& lines) {
  TossState state;
  auto bad = [](size_t i, const std::string& what) {
    return StateError{std::string(kTossStateFileName) + " line " + std::to_string(i + 1) + ": " +
                      what};
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (HasKey(line, "seen")) {
      if (state.seen.size() < kSeenLimit) state.seen.push_back(ParseSeen(Field(line, "seen")));
    } else if (HasKey(line, "toss")) {
      if (state.pending) return bad(i, "a second toss");
      state.pending = TossOutcome{};
      state.pending->packet = Field(line, "toss");
      if (!IsFileName(state.pending->packet)) return bad(i, "not a packet's name");
    } else if (!state.pending) {
      // Only seen lines may stand before the toss line; past this test the branches below can use
      // pending.
      return bad(i, "not a line this program writes");
    } else if (HasKey(line, "at")) {
      std::optional<Moment> at = ParseStamp(Field(line, "at"));
      if (!at) return bad(i, "no date and time");
      state.pending->at = *at;
    } else if (HasKey(line, "add")) {
      state.pending->storeLines.push_back(Field(line, "add"));
    } else if (HasKey(line, "post") || HasKey(line, "down")) {
      const bool down = HasKey(line, "down");
      std::string rest = Field(line, down ? "down" : "post");
      TossEntry entry;
      if (down) {
        size_t tilde = rest.find('~');
        // Without a "~" this takes the whole rest, and the test below rejects the line whatever
        // the number. Category 0 is refused too, as posted entries have their own keyword.
        entry.category = WholeValue(ValueOf(rest.substr(0, tilde)));
        if (tilde == std::string::npos || entry.category < 1 || entry.category > 5) {
          return bad(i, "no filter category");
        }
        rest = rest.substr(tilde + 1);
      }
      size_t tilde = rest.find('~');
      if (tilde == std::string::npos) return bad(i, "no poster and text");
      entry.poster = rest.substr(0, tilde);
      entry.text = rest.substr(tilde + 1);
      state.pending->entries.push_back(std::move(entry));
    } else {
      return bad(i, "not a line this program writes");
    }
  }
  return state;
}

TossState ReadTossState(const WorkDir& dir) {
  const auto file = dir / kTossStateFileName;
  // One line more than the limit is asked for, so that a full file can be told from one that is
  // too long.
  std::vector<std::string> lines = ReadLines(file, kStateLineLimit + 1);
  if (lines.size() > kStateLineLimit) {
    throw FileError("cannot read " + file.string() + ": more than " +
                    std::to_string(kStateLineLimit) + " lines, more than this program writes");
  }
  auto parsed = ParseTossState(lines);
  if (auto* error = std::get_if<StateError>(&parsed)) {
    throw FileError("cannot read " + file.string() + ": " +
                    error->message.substr(error->message.find(' ') + 1) +
                    " (remove the file to start afresh: messages seen before may then come "
                    "in again)");
  }
  return std::get<TossState>(std::move(parsed));
}

// Takes the complete state, seen keys included; with pending empty, no line of an earlier outcome
// is written.
void WriteTossState(const WorkDir& dir, const TossState& state) {
  RewriteFile(dir / kTossStateFileName, TossStateBytes(state));
}

}  // namespace brim::ftn
