#include "interbbs/packet_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

[[noreturn]] void Fail(const std::string& what, const fs::path& path) {
  throw FileError(what + " " + path.string() + ": " + std::strerror(errno));
}

}  // namespace

std::vector<fs::path> WaitingPackets(const fs::path& inbound) {
  std::vector<fs::path> packets;
  std::error_code error;
  fs::directory_iterator listing(inbound, error);
  if (error) {
    errno = error.value();
    Fail("cannot list", inbound);
  }
  for (const fs::directory_entry& entry : listing) {
    const std::string name = entry.path().filename().string();
    std::error_code kind;
    if (PacketName(name) && entry.is_regular_file(kind) && !entry.is_symlink(kind)) {
      packets.push_back(entry.path());
    }
  }
  std::sort(packets.begin(), packets.end());
  if (packets.size() > kPacketsPerRun) packets.resize(kPacketsPerRun);
  return packets;
}

std::optional<std::string> ReadPacketFile(const fs::path& file, size_t limit) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) Fail("cannot open", file);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int saved = errno;
    ::close(fd);
    errno = saved;
    Fail("cannot read", file);
  }
  if (static_cast<uint64_t>(st.st_size) > limit) {
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int saved = errno;
      ::close(fd);
      errno = saved;
      Fail("cannot read", file);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > limit) {
      ::close(fd);
      return std::nullopt;
    }
  }
  ::close(fd);
  return bytes;
}

fs::path SetAside(const fs::path& packet) {
  const fs::path folder = packet.parent_path();
  const std::string stem = packet.stem().string();
  for (int n = 0; n < 1000; ++n) {
    fs::path target = folder / (stem + (n == 0 ? "" : "." + std::to_string(n)) + ".bad");
    if (StatFile(target).exists) continue;
    RenameFile(packet, target);
    return target;
  }
  errno = EEXIST;
  Fail("cannot set aside", packet);
}

}  // namespace brim::ftn
