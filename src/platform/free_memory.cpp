#include "platform/free_memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <limits>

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
  // The file is about 1.5 KB and MemAvailable its third line; one read takes it in. No stream:
  // it would set up the C++ locale and an 8 KB buffer for this alone.
  char text[4096];
  const int fd = open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  ssize_t got;
  while ((got = read(fd, text, sizeof text)) < 0 && errno == EINTR) {
  }
  close(fd);
  if (got <= 0) return 0;
  return MemAvailableBytes(std::string_view(text, static_cast<size_t>(got))).value_or(0);
}

}  // namespace brim
