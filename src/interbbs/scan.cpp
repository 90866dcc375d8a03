#include "interbbs/scan.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "interbbs/echomail.h"
#include "interbbs/key_hash.h"
#include "interbbs/oneliner.h"
#include "interbbs/scan_state.h"
#include "shared/activity_log.h"
#include "shared/dates.h"
#include "shared/package_version.h"
#include "shared/store.h"
#include "shared/text.h"

namespace brim::ftn {

namespace fs = std::filesystem;

namespace {

constexpr size_t kLogPosterWidth = 24;

// The first serial of a folder that has never scanned: the clock's seconds, as tossers
// number their packets, so a board set up again does not repeat its old MSGIDs; moved by a
// number of the board's address, so that two points of one hub that first scan in the same
// second do not write packets of the same name into its inbound.
uint32_t FirstSerial(const Address& address) {
  const uint64_t mix = KeyHash().Add(AddressText(address)).Value();
  return static_cast<uint32_t>(std::time(nullptr)) + static_cast<uint32_t>(mix ^ (mix >> 32));
}

// The posts of the staged packet: its name is the serial of its first, and the state's next
// serial follows its last.
int StagedPosts(const ScanState& state) {
  const std::string first = fs::path(state.final).stem().string();  // a name alone
  char* end = nullptr;
  const unsigned long serial = std::strtoul(first.c_str(), &end, 16);
  if (first.size() != 8 || *end != '\0') return 0;
  const uint32_t posts = state.next - static_cast<uint32_t>(serial);  // wraps as serials do
  return posts <= kPostsPerScan ? static_cast<int>(posts) : 0;
}

// Gives the staged packet its name: right after the state that sends it is written, or in a
// later run when this one was stopped before (killed, or its folder out of reach). The packet
// counts once in the report, however often this is tried.
void FinishStaged(const WorkDir& dir, const fs::path& outbound, ScanState& state,
                  ScanReport& report) {
  if (state.staged.empty()) return;
  if (StatFile(outbound / state.staged).exists) {
    RenameFile(outbound / state.staged, outbound / state.final);
  }
  const std::string& name = state.final;
  if (std::find(report.packets.begin(), report.packets.end(), name) == report.packets.end()) {
    report.packets.push_back(name);
    report.oneliners += StagedPosts(state);
  }
  state.staged.clear();
  state.final.clear();
  WriteScanState(dir, state);
}

}  // namespace

std::string FullPoster(const DoorPost& post, const std::vector<std::string>& storeLines) {
  for (const std::string& line : storeLines) {
    std::optional<BoardRecord> record = AutoMessageStore::ParseBoardRecord(line, 0);
    if (post.poster.size() == kLogPosterWidth && record && record->Text == post.text &&
        record->PostDate == FileDate(post.at.date) &&
        Left(record->Poster, kLogPosterWidth) == post.poster) {
      return record->Poster;
    }
  }
  return post.poster;
}

Packet OnelinerPacket(const NetConfig& config, const std::vector<DoorPost>& posts, uint32_t serial,
                      const Moment& now) {
  Packet packet;
  packet.header.from = config.address;
  packet.header.to = config.uplink;
  packet.header.date =
      PacketDate{now.date.year, now.date.month, now.date.day, now.hour, now.minute, now.second};
  packet.header.password = config.password;
  const std::string tear = std::string("Brimquill ") + kPackageVersion;
  for (size_t i = 0; i < posts.size(); ++i) {
    const DoorPost& post = posts[i];
    PackedMessage message;
    message.fromNet = config.address.net;
    message.fromNode = config.address.node;
    message.toNet = config.uplink.net;
    message.toNode = config.uplink.node;
    message.dateTime = PackedDateTime(post.at.date, post.at.hour, post.at.minute, post.at.second);
    message.to = kOnelinerTo;
    message.from = Left(post.poster, kNameLimit - 1);
    message.subject = kOnelinerSubject;
    EchoOut out;
    out.area = config.area;
    out.from = config.address;
    out.uplink = config.uplink;
    out.msgId = AddressText(config.address) + " " + SerialText(serial + static_cast<uint32_t>(i));
    out.lines = OnelinerLines(post.poster, config.bbs, post.text);
    out.tear = tear;
    out.origin = config.origin;
    out.utcOffsetMinutes = now.utcOffsetMinutes;
    message.body = WriteEchoBody(out);
    packet.messages.push_back(std::move(message));
  }
  return packet;
}

namespace {

// ".SSSSSSSS.tmp": the name a scan stages its packet under.
bool IsStagedName(std::string_view name) {
  return name.size() == 13 && name[0] == '.' && name.substr(9) == ".tmp" &&
         name.substr(1, 8).find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

void ClearKilledScans(const WorkDir& dir, const fs::path& outbound) {
  DirLock lock(dir);
  RemoveKilledRewrites(outbound, IsStagedName);
}

void Scan(const WorkDir& dir, const NetConfig& config, const Moment& now, ScanReport& report) {
  DirLock lock(dir);
  // A scan killed while it wrote its packet left the temporary file of the staged one.
  RemoveKilledRewrites(config.outbound, IsStagedName);
  const fs::path log = dir / kLogFileName;
  std::optional<ScanState> read = ReadScanState(dir);
  if (!read) {
    report.first = true;
    ScanState state;
    state.mark = LogEnd(log);
    state.next = FirstSerial(config.address);
    WriteScanState(dir, state);
    return;
  }
  ScanState state = *read;
  FinishStaged(dir, config.outbound, state, report);
  if (!config.sends) {
    // What callers save meanwhile stays on this board, also when it sends again later.
    report.receiveOnly = true;
    const LogMark end = LogEnd(log);
    if (!(end == state.mark)) {
      state.mark = end;
      WriteScanState(dir, state);
    }
    return;
  }
  LogReading reading = ReadDoorPosts(log, state.mark, kPostsPerScan);
  if (reading.posts.empty()) {
    if (!(reading.end == state.mark)) {
      state.mark = reading.end;
      WriteScanState(dir, state);
    }
    return;
  }
  const std::vector<std::string> storeLines =
      ReadLines(dir / kStoreFileName, AutoMessageStore::kBoardReadLimit);
  for (DoorPost& post : reading.posts) post.poster = FullPoster(post, storeLines);
  // A packet of that name that is not ours (a shared folder) is left alone.
  uint32_t serial = state.next;
  for (int tries = 0; StatFile(config.outbound / (SerialText(serial) + ".pkt")).exists; ++tries) {
    if (tries == 1000) throw FileError("no free packet name in " + config.outbound.string());
    ++serial;
  }
  state.staged = "." + SerialText(serial) + ".tmp";
  state.final = SerialText(serial) + ".pkt";
  RewriteFile(config.outbound / state.staged,
              WritePacket(OnelinerPacket(config, reading.posts, serial, now)));
  state.mark = reading.end;
  state.next = serial + static_cast<uint32_t>(reading.posts.size());
  WriteScanState(dir, state);  // from here on, the packet is sent and the posts are done
  FinishStaged(dir, config.outbound, state, report);
}

std::string ScanSummary(const ScanReport& report) {
  if (report.receiveOnly && report.packets.empty()) {
    return "0 oneliners: this board only receives (direction = receive in BRIMQUIL.NET)";
  }
  if (report.first) {
    return "0 oneliners: the first scan marks the end of BRIMQUIL.LOG; posts saved from now on "
           "go out";
  }
  if (report.packets.empty()) return "0 oneliners: nothing new, no packet";
  std::string names;
  for (const std::string& name : report.packets) names += (names.empty() ? "" : ", ") + name;
  return std::to_string(report.oneliners) + (report.oneliners == 1 ? " oneliner" : " oneliners") +
         " in " + names;
}

}  // namespace brim::ftn
