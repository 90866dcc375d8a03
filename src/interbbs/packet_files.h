#pragma once
// The packet folders: the packets waiting in the inbound, and the renaming of one that cannot
// be tossed.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brim::ftn {

constexpr size_t kPacketsPerRun = 1000;  // the rest wait for the next run

// Regular files whose names end in ".pkt" or ".out" in any case, in name order. Names with
// characters other than printable ones are left alone.
std::vector<std::filesystem::path> WaitingPackets(const std::filesystem::path& inbound);
// A name the programs' state files may hold for a packet: a file's name alone, never a path,
// so a state file cannot point a run at a file outside its packet folders.
bool IsFileName(std::string_view name);
// Packets older than this in the outbound have waited several rounds for the mailer.
constexpr int64_t kStalePacketSeconds = 60 * 60;
// A warning for each packet of the outbound written more than kStalePacketSeconds before
// nowUnixSeconds: a poll that fails may say nothing, so a dead link is named here.
std::vector<std::string> StalePacketWarnings(const std::filesystem::path& outbound,
                                             int64_t nowUnixSeconds);
// Renames NAME.pkt to NAME.bad (NAME.1.bad ... when that exists); returns the new path.
std::filesystem::path SetAside(const std::filesystem::path& packet);

}  // namespace brim::ftn
