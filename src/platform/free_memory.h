#pragma once
// The figure of free memory the programs show: the memory available for new work, in bytes.

#include <cstdint>
#include <optional>
#include <string_view>

namespace brim {

// MemAvailable from the text of /proc/meminfo, in bytes.
std::optional<int64_t> MemAvailableBytes(std::string_view meminfo);
// The machine's figure now; 0 when it cannot be read.
int64_t AvailableMemory();

}  // namespace brim
