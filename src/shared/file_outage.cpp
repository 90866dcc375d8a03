// Which failures mean a folder out of reach (FolderOutage) rather than a verdict on the file.

#include <sys/vfs.h>

#include <cerrno>
#include <cstdint>

#include "shared/files.h"

namespace brim {

namespace fs = std::filesystem;

namespace {

// Reasons that only a client of a server it cannot reach gives.
bool ServerOutOfReach(int error) {
  switch (error) {
    case ENOTCONN:
    case EBADFD:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ECONNABORTED:
    case ECONNRESET:
    case ECONNREFUSED:
    case ETIMEDOUT:
      return true;
    default:
      return false;
  }
}

// statfs's names of the network file systems a shared folder may live on.
constexpr int64_t kNfsType = 0x6969;
constexpr int64_t kSmbType = 0x517B;
constexpr int64_t kCifsType = 0xFF534D42;
constexpr int64_t kSmb2Type = 0xFE534D42;
constexpr int64_t kCephType = 0x00C36400;
constexpr int64_t kFuseType = 0x65735546;  // GlusterFS, ceph-fuse, sshfs

}  // namespace

bool IsOutageOn(int error, int64_t fileSystemType) {
  if (ServerOutOfReach(error)) return true;
  if (error != EIO) return false;
  switch (fileSystemType) {
    case kNfsType:
    case kSmbType:
    case kCifsType:
    case kSmb2Type:
    case kCephType:
    case kFuseType:
      return true;
    default:
      return false;
  }
}

bool IsOutage(int error, const fs::path& folder) {
  if (ServerOutOfReach(error)) return true;
  if (error != EIO) return false;
  struct statfs info {};
  if (::statfs(folder.c_str(), &info) != 0) return ServerOutOfReach(errno);
  // f_type is 32 bits wide on some hosts (armhf), where the SMB names would read negative.
  return IsOutageOn(error, static_cast<int64_t>(static_cast<uint32_t>(info.f_type)));
}

}  // namespace brim
