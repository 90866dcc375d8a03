#include "interbbs/toss.h"

#include <set>

#include "interbbs/board_filter.h"
#include "interbbs/echomail.h"
#include "interbbs/key_hash.h"
#include "interbbs/oneliner.h"
#include "interbbs/packet_files.h"
#include "interbbs/scan.h"
#include "shared/activity_log.h"
#include "shared/dates.h"
#include "shared/store.h"
#include "shared/text.h"

namespace brim::ftn {

namespace fs = std::filesystem;

namespace {

std::string Plural(int count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

bool SameSystem(const Address& packet, const Address& config) {
  return (packet.zone == 0 || packet.zone == config.zone) && packet.net == config.net &&
         packet.node == config.node && packet.point == config.point;
}

std::string HashKey(const Oneliner& o, std::string_view dateTime) {
  KeyHash key;
  key.Add(o.author).Add(o.source);
  for (const std::string& text : o.texts) key.Add(text);
  return key.Add(dateTime).Text();
}

std::string EntryBytes(const Moment& at, const TossEntry& e) {
  if (e.category == 0) return PostedEntry(at, e.poster, e.text, EntryOrigin::kNetwork);
  TurnedDownLine line{kCategoryNames[static_cast<size_t>(e.category)], 0, "NET", "0"};
  return TurnedDownEntry(at, e.poster, e.text, line, EntryOrigin::kNetwork);
}

// The entries' bytes for the log (all) or for the sysop message file (the turned-down ones).
std::string EntriesBytes(const TossOutcome& outcome, bool turnedDownOnly) {
  std::string bytes;
  for (const TossEntry& e : outcome.entries) {
    if (!turnedDownOnly || e.category != 0) bytes += EntryBytes(outcome.at, e);
  }
  return bytes;
}

// True when the file holds the first entry of bytes (its two lines after the empty one): an
// entry's stamp, poster and text tell it from every other.
bool FileHolds(const fs::path& file, const std::string& bytes) {
  const size_t top = bytes.find("\r\n") + 2, text = bytes.find("\r\n", top) + 2;
  const std::string first = bytes.substr(top, text - top - 2);
  const std::string second = bytes.substr(text, bytes.find("\r\n", text) - text);
  bool found = false;
  RedoWhenStale([&] {
    found = false;
    bool afterFirst = false;
    ForEachLine(file, kMaxLineBytes, [&](std::string& line) {
      found = afterFirst && line == second;
      afterFirst = line == first;
      return !found;
    });
  });
  return found;
}

// The store's lines with the new records after them, in the board's window.
std::string WindowedStore(const WorkDir& dir, const std::vector<std::string>& adds,
                          int boardShowCount) {
  std::vector<std::string> lines;
  for (std::string& line : ReadLines(dir / kStoreFileName, AutoMessageStore::kBoardReadLimit)) {
    if (!line.empty()) lines.push_back(std::move(line));
  }
  lines.insert(lines.end(), adds.begin(), adds.end());
  const size_t keep = static_cast<size_t>(boardShowCount) + 1;
  if (lines.size() > keep) lines.erase(lines.begin(), lines.end() - static_cast<long>(keep));
  return JoinLines(lines);
}

// Carries a decided outcome out, each step once: the log's entries, the sysop message file's,
// the records (the staged store renamed over the board's), the packet removed. After a crash
// (recovering) each step first looks whether it was done.
void CarryOut(const DirLock& lock, const WorkDir& dir, const fs::path& inbound,
              const TossOutcome& outcome, bool recovering, int boardShowCount) {
  const std::string logBytes = EntriesBytes(outcome, false);
  if (!logBytes.empty() && !(recovering && FileHolds(dir / kLogFileName, logBytes))) {
    AppendEntry(lock, dir, kLogFileName, outcome.at, logBytes);
  }
  const std::string messageBytes = EntriesBytes(outcome, true);
  if (!messageBytes.empty() && !(recovering && FileHolds(dir / kMessageFileName, messageBytes))) {
    AppendEntry(lock, dir, kMessageFileName, outcome.at, messageBytes);
  }
  const fs::path staged = dir / kStagedStoreName;
  if (!outcome.storeLines.empty() && StatFile(staged).exists) {
    // Staged from the store as it was then: after a crash, others may have changed it since.
    if (recovering) RewriteFile(staged, WindowedStore(dir, outcome.storeLines, boardShowCount));
    RenameFile(staged, dir / kStoreFileName);
  }
  RemoveFile(inbound / outcome.packet);
}

struct Decision {
  TossOutcome outcome;
  std::vector<SeenMessage> newKeys;
};

// What becomes of a packet's oneliners, against the keys seen and the board's filter.
Decision Decide(const std::vector<Incoming>& incoming, const std::deque<SeenMessage>& seen,
                const BoardFilter& filter, const Moment& now, TossReport& report) {
  Decision decision;
  std::set<std::string> known;
  auto remember = [&known](const SeenMessage& m) {
    known.insert(m.content);
    if (!m.msgId.empty()) known.insert(m.msgId);
  };
  for (const SeenMessage& m : seen) remember(m);
  known.erase("");  // an older state's MSGID alone has no content key
  for (const Incoming& in : incoming) {
    if (in.own || known.contains(in.keys.content) ||
        (!in.keys.msgId.empty() && known.contains(in.keys.msgId))) {
      ++report.repeated;
      continue;
    }
    remember(in.keys);
    decision.newKeys.push_back(in.keys);
    if (in.date.year < now.date.year - 1) {
      ++report.tooOld;  // the board would drop the record at once
      continue;
    }
    const std::string poster = in.oneliner.author + "@" + in.oneliner.source;
    int nameCategory = NameCategory(filter, in.oneliner.author);
    if (nameCategory == 0) nameCategory = NameCategory(filter, in.oneliner.source);
    for (const std::string& text : in.oneliner.texts) {
      const int category = nameCategory != 0 ? nameCategory : FilterCategory(filter, text);
      decision.outcome.entries.push_back(TossEntry{category, poster, text});
      if (category != 0) {
        ++report.turnedDown;
        continue;
      }
      ++report.oneliners;
      decision.outcome.storeLines.push_back(Left(poster, AutoMessageStore::kPosterLimit) + "~" +
                                            FileDate(in.date) + "~" + text);
    }
  }
  return decision;
}

// Adds a carried-out packet's counts to the report, once however often it is tried.
void Count(TossReport& report, const std::string& packet, const TossReport& counts) {
  if (!report.counted.insert(packet).second) return;
  report.oneliners += counts.oneliners;
  report.turnedDown += counts.turnedDown;
  report.repeated += counts.repeated;
  report.tooOld += counts.tooOld;
  ++report.packets;
}

// The outcome of a toss that was stopped after it decided (killed, or its folder out of reach),
// carried out; what it adds to the board and turns down is counted.
void FinishPending(const WorkDir& dir, const fs::path& inbound, int boardShowCount,
                   TossReport& report) {
  DirLock lock(dir);
  TossState state = ReadTossState(dir);
  if (!state.pending) return;
  CarryOut(lock, dir, inbound, *state.pending, true, boardShowCount);
  TossReport counts;
  counts.oneliners = static_cast<int>(state.pending->storeLines.size());
  for (const TossEntry& entry : state.pending->entries) counts.turnedDown += entry.category != 0;
  Count(report, state.pending->packet, counts);
  state.pending.reset();
  WriteTossState(dir, state);
}

void TossPacket(const WorkDir& dir, const fs::path& packet, const std::vector<Incoming>& incoming,
                const BoardFilter& filter, const Moment& now, TossReport& report) {
  DirLock lock(dir);
  TossState state = ReadTossState(dir);
  TossReport counts;
  Decision decision = Decide(incoming, state.seen, filter, now, counts);
  decision.outcome.packet = packet.filename().string();
  decision.outcome.at = now;
  const fs::path staged = dir / kStagedStoreName;
  if (decision.outcome.storeLines.empty()) {
    RemoveFile(staged);  // a stage left by a run killed before it decided
  } else {
    RewriteFile(staged, WindowedStore(dir, decision.outcome.storeLines, filter.boardShowCount));
  }
  for (SeenMessage& keys : decision.newKeys) state.seen.push_back(std::move(keys));
  while (state.seen.size() > kSeenLimit) state.seen.pop_front();
  state.pending = decision.outcome;
  WriteTossState(dir, state);  // from here on, the outcome will be carried out
  CarryOut(lock, dir, packet.parent_path(), *state.pending, false, filter.boardShowCount);
  Count(report, state.pending->packet, counts);
  state.pending.reset();
  WriteTossState(dir, state);
}

}  // namespace

std::string HeaderProblem(const PacketHeader& header, const NetConfig& config) {
  if (!SameSystem(header.to, config.address)) {
    // A plain type 2 header cannot name a point: it names the point's boss node.
    Address boss = config.address;
    boss.point = 0;
    if (!(header.to.point == 0 && config.address.point != 0 && SameSystem(header.to, boss))) {
      return "addressed to " + AddressText(header.to) + ", not to this board's " +
             AddressText(config.address);
    }
  }
  if (!SameSystem(header.from, config.uplink)) {
    return "from " + AddressText(header.from) + ", not from the uplink " +
           AddressText(config.uplink);
  }
  if (Upper(header.password) != Upper(config.password)) return "wrong packet password";
  return "";
}

std::vector<Incoming> IncomingOneliners(const Packet& packet, const NetConfig& config,
                                        const CivilDate& today) {
  std::vector<Incoming> incoming;
  for (const PackedMessage& message : packet.messages) {
    EchoBody body = ReadEchoBody(message.body);
    if (body.area != config.area) continue;
    std::optional<Oneliner> oneliner = ReadOneliner(body.lines, body.charset);
    if (!oneliner) continue;
    Incoming in;
    in.oneliner = std::move(*oneliner);
    in.keys.msgId = Cleaned(body.msgId);
    in.keys.content = HashKey(in.oneliner, message.dateTime);
    std::optional<Address> origin = MsgIdAddress(body.msgId);
    in.own = origin && *origin == config.address;
    std::optional<Moment> date = ParsePackedDateTime(message.dateTime);
    in.date = date ? date->date : today;
    incoming.push_back(std::move(in));
  }
  return incoming;
}

void Toss(const WorkDir& dir, const NetConfig& config, const Moment& now, TossReport& report) {
  ClearKilledScans(dir, config.outbound);
  const BoardFilter filter = LoadBoardFilter(dir);
  FinishPending(dir, config.inbound, filter.boardShowCount, report);
  if (config.inboundMissing) {
    report.warnings.push_back("inbound " + config.inbound.string() +
                              " does not exist yet: nothing has come in (the mailer or the "
                              "tosser makes it when it first writes to the board)");
    return;
  }
  report.sendOnly = !config.receives;
  for (const fs::path& file : WaitingPackets(config.inbound)) {
    std::optional<std::string> bytes = ReadSmallFile(file, kPacketLimitBytes);
    std::string problem = bytes ? "" : "larger than 16 MiB";
    std::variant<Packet, PacketError> packet = PacketError{};
    if (bytes) {
      packet = ReadPacket(*bytes);
      if (auto* error = std::get_if<PacketError>(&packet)) problem = error->reason;
    }
    if (problem.empty()) problem = HeaderProblem(std::get<Packet>(packet).header, config);
    if (!problem.empty()) {
      fs::path aside = SetAside(file);
      report.warnings.push_back("packet " + file.string() + " " + problem + "; set aside as " +
                                aside.filename().string());
      ++report.bad;
      continue;
    }
    if (!config.receives) {
      RemoveFile(file);  // a board that only sends lets no packet pile up
      if (report.counted.insert(file.filename().string()).second) ++report.packets;
      continue;
    }
    TossPacket(dir, file, IncomingOneliners(std::get<Packet>(packet), config, now.date), filter,
               now, report);
  }
}

std::string TossSummary(const TossReport& report) {
  if (report.sendOnly) {
    std::string summary =
        "0 oneliners: this board only sends (direction = send in "
        "BRIMQUIL.NET); " +
        Plural(report.packets, "packet") + " removed unread";
    if (report.bad > 0) summary += ", " + Plural(report.bad, "bad packet");
    return summary;
  }
  std::string summary = Plural(report.oneliners, "oneliner") + " from " +
                        Plural(report.packets, "packet") + ", " +
                        std::to_string(report.turnedDown) + " turned down, " +
                        std::to_string(report.repeated) + " repeated";
  if (report.tooOld > 0) summary += ", " + std::to_string(report.tooOld) + " too old";
  if (report.bad > 0) summary += ", " + Plural(report.bad, "bad packet");
  return summary;
}

}  // namespace brim::ftn
