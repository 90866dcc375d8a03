#pragma once
// The packet folders: the packets waiting in the inbound, and the renaming of one that cannot
// be tossed.

#include <filesystem>
#include <string>
#include <vector>

namespace brim::ftn {

constexpr size_t kPacketsPerRun = 1000;  // the rest wait for the next run

// Regular files whose names end in ".pkt" or ".out" in any case, in name order. Names with
// characters other than printable ones are left alone.
std::vector<std::filesystem::path> WaitingPackets(const std::filesystem::path& inbound);
// Renames NAME.pkt to NAME.bad (NAME.1.bad ... when that exists); returns the new path.
std::filesystem::path SetAside(const std::filesystem::path& packet);

}  // namespace brim::ftn
