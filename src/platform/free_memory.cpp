#include "platform/free_memory.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

namespace brim {

std::optional<int64_t> MemAvailableBytes(std::string_view meminfo) {
  constexpr std::string_view kKey = "MemAvailable:";
  size_t at = 0;
  while ((at = meminfo.find(kKey, at)) != std::string_view::npos) {
    if (at == 0 || meminfo[at - 1] == '\n') break;
    at += kKey.size();
  }
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = meminfo.substr(at + kKey.size());
  size_t digits = rest.find_first_not_of(' ');
  if (digits == std::string_view::npos) return std::nullopt;
  rest.remove_prefix(digits);
  int64_t kib = 0;
  auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), kib);
  if (error != std::errc() || kib < 0) return std::nullopt;
  if (std::string_view(end, rest.data() + rest.size()).substr(0, 3) != " kB") return std::nullopt;
  if (kib > std::numeric_limits<int64_t>::max() / 1024) return std::numeric_limits<int64_t>::max();
  return kib * 1024;
}

int64_t AvailableMemory() {
  std::ifstream file("/proc/meminfo");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return MemAvailableBytes(text).value_or(0);
}

}  // namespace brim
