/*
 * Picks packet files out of the inbound and outbound folders by name, for the toss to work through
 * or for warnings about mail left unsent. Both listings share one name test and pass over entries
 * that aren't plain files. A packet set aside ends in ".bad", which that test refuses, so later
 * runs don't pick it up again.
 */
#include "interbbs/packet_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "shared/files.h"
#include "shared/text.h"

namespace brim::ftn {

namespace fs = std::filesystem;

namespace {

bool PacketName(const std::string& name) {
  if (name.size() < 5 || name.front() == '.') return false;
  for (char ch : name) {
    auto code = static_cast<unsigned char>(ch);
    if (code <= 32 || code >= 126) return false;
  }
  const std::string suffix = Upper(name.substr(name.size() - 4));
  return suffix == ".PKT" || suffix == ".OUT";
}

}  // namespace

bool IsFileName(std::string_view name) {
  // The length 2 keeps the NUL in the searched set; without it the view would end at the slash.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::vector<fs::path> WaitingPackets(const fs::path& inbound) {
  std::vector<fs::path> packets;
  // Listed without a limit, so that the cut below comes after the sort and keeps the lowest names.
  for (const FolderEntry& entry : ListFolder(inbound, PacketName, SIZE_MAX)) {
    if (entry.plainFile) packets.push_back(inbound / entry.name);
  }
  std::sort(packets.begin(), packets.end());
  if (packets.size() > kPacketsPerRun) packets.resize(kPacketsPerRun);
  return packets;
}

std::vector<std::string> StalePacketWarnings(const fs::path& outbound, int64_t nowUnixSeconds) {
  std::vector<std::string> warnings;
  for (const FolderEntry& entry : ListFolder(outbound, PacketName, kPacketsPerRun)) {
    if (!entry.plainFile) continue;
    const FileVersion version = StatFile(outbound / entry.name);
    const int64_t waited = nowUnixSeconds - version.modifiedNs / 1000000000;
    // Exactly 3600 seconds gives no warning; 7200 gives one saying "2 h".
    if (!version.exists || waited <= kStalePacketSeconds) continue;
    warnings.push_back("packet " + (outbound / entry.name).string() + " has waited " +
                       std::to_string(waited / 3600) + " h in the outbound: the mailer has not " +
                       "sent it to the uplink (is the link up? a poll that fails may say nothing)");
  }
  std::sort(warnings.begin(), warnings.end());
  return warnings;
}

fs::path SetAside(const fs::path& packet) {
  const fs::path folder = packet.parent_path();
  const std::string stem = packet.stem().string();
  // For "a.pkt" this tries "a.bad", then "a.1.bad" up to "a.999.bad", and throws when all are
  // taken.
  for (int n = 0; n < 1000; ++n) {
    fs::path target = folder / (stem + (n == 0 ? "" : "." + std::to_string(n)) + ".bad");
    if (StatFile(target).exists) continue;
    RenameFile(packet, target);
    return target;
  }
  throw FileError("cannot set aside " + packet.string() + ": " + std::strerror(EEXIST));
}

}  // namespace brim::ftn
