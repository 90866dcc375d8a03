#include "shared/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

namespace brim {

namespace fs = std::filesystem;

namespace detail {
void (*fileStepHook)() = nullptr;
int (*fileStepFault)() = nullptr;
}  // namespace detail

namespace {

// What one read of a line file takes at most: a page. The programs' files are small, and a
// larger buffer on the stack puts the calls below it on stack pages of their own, which every
// node of the door then keeps.
constexpr size_t kReadChunkBytes = 4096;

// Before a look at a file (a stat): false, with errno set, when a test fails it.
bool Look() {
  if (detail::fileStepFault == nullptr) return true;
  const int fault = detail::fileStepFault();
  if (fault == 0) return true;
  errno = fault;
  return false;
}

// Before a system call that opens, changes or flushes a data file: the same, and a test may
// end the process there.
bool Step() {
  if (detail::fileStepHook != nullptr) detail::fileStepHook();
  return Look();
}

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

fs::path FolderOf(const fs::path& file) {
  return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

// The failure of a system call on path, by errno; folder is where an EIO is judged.
[[noreturn]] void FailIn(std::string_view what, const fs::path& path, const fs::path& folder) {
  const int error = errno;
  const std::string line = std::string(what) + " " + path.string() + ": " + std::strerror(error);
  if (IsOutage(error, folder)) throw FolderOutage(line, path, error);
  throw FileError(line);
}

[[noreturn]] void Fail(std::string_view what, const fs::path& file) {
  FailIn(what, file, FolderOf(file));
}

// Closes a descriptor after a failure, keeping the errno of the failure that is reported.
[[noreturn]] void CloseAndFail(int fd, std::string_view what, const fs::path& file) {
  const int saved = errno;
  ::close(fd);
  errno = saved;
  Fail(what, file);
}

// A pause before a stale handle is tried again, longer each time (10 ms, 20 ms, ... 1.3 s), so
// the client's cached view of the folder can expire. The file layer's only sleep.
void PauseBeforeTry(int attempt) {
  long long ms = 10LL << (attempt - 1);
  timespec pause{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

// Runs a system call again on EINTR, and on ESTALE a few times after a pause; the path-based
// calls look the path up afresh each time.
template <typename Call>
auto Retried(Call call) {
  for (int attempt = 1;; ++attempt) {
    auto result = call();
    if (result >= 0) return result;
    if (errno == EINTR) continue;
    if (errno != ESTALE || attempt == kStaleTries) return result;
    PauseBeforeTry(attempt);
  }
}

// An open descriptor whose file another host replaced or removed: ESTALE, or ENOENT where the
// client opens lazily (GlusterFS opens at the first read). The path is opened again.
bool Replaced(int error) {
  return error == ESTALE || error == ENOENT;
}

int OpenFile(const fs::path& file, int flags, mode_t mode = 0) {
  if (!Step()) return -1;
  return Retried([&] { return ::open(file.c_str(), flags | O_CLOEXEC, mode); });
}

// Closes a descriptor of a file that was written; a failed close can mean lost data.
void CloseWritten(int fd, const fs::path& file) {
  if (!Step()) CloseAndFail(fd, "cannot close", file);
  if (::close(fd) != 0 && errno != EINTR) Fail("cannot close", file);
}

// Writes everything or nothing counts: the number of bytes written is in *written.
bool WriteAll(int fd, std::string_view bytes, size_t* written) {
  *written = 0;
  while (*written < bytes.size()) {
    if (!Step()) return false;
    ssize_t n = ::write(fd, bytes.data() + *written, bytes.size() - *written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    *written += static_cast<size_t>(n);
  }
  return true;
}

bool Flush(int fd) {
  if (!Step()) return false;
  return Retried([&] { return ::fsync(fd); }) == 0;
}

mode_t NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Cuts the part an append wrote back off the file's end. The end that fstat told before the
// write can be an older one on a network client (another host appended a moment before), so the
// part is looked for at that place first: nothing is cut that is not the append's.
void CutBackPart(int fd, const fs::path& file, int64_t offset, std::string_view part) {
  struct stat now {};
  if (::fstat(fd, &now) != 0 || now.st_size != offset + static_cast<int64_t>(part.size())) return;
  const int reader = OpenFile(file, O_RDONLY);  // the append's descriptor only writes
  if (reader < 0) return;
  std::string there(part.size(), '\0');
  const bool ours =
      ::pread(reader, there.data(), there.size(), offset) == static_cast<ssize_t>(there.size()) &&
      there == part;
  ::close(reader);
  if (ours && Step() && ::ftruncate(fd, offset) == 0) ::fsync(fd);
}

// The mode a rewrite gives the file: the old file's, or the one a new file gets.
mode_t ModeFor(const fs::path& file) {
  struct stat old {};
  if (Look() && Retried([&] { return ::stat(file.c_str(), &old); }) == 0) {
    return old.st_mode & 07777;
  }
  if (errno != ENOENT) Fail("cannot look at", file);
  return NewFileMode();
}

FileVersion VersionOf(const struct stat& st) {
  return FileVersion{true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                     static_cast<int64_t>(st.st_size),
                     static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// A rewrite in progress holds a record lock on its temporary file; a leftover of a crashed one
// has none. The test is made on a descriptor of the file, so the open is its own.
bool HeldByLiveProcess(int fd) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  if (::fcntl(fd, F_GETLK, &probe) != 0) return true;  // cannot tell: keep it
  return probe.l_type != F_UNLCK;
}

// Removes the temporary files in folder whose rewrites' file names isFileName accepts, when
// they were killed: held by no live process, on this host or another, and older than minAge
// seconds. Runs under DirLock, so no rewrite of ours is between its create and its rename.
void RemoveLeftoversWhere(const fs::path& folder,
                          const std::function<bool(std::string_view)>& isFileName, int64_t minAge) {
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;  // the rewrite itself will tell why the folder fails
  const time_t now = ::time(nullptr);
  while (dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    // "." + the file's name + "." + six characters.
    if (name.size() < 9 || name[0] != '.' || name[name.size() - 7] != '.' ||
        !isFileName(name.substr(1, name.size() - 8))) {
      continue;
    }
    const fs::path leftover = folder / entry->d_name;
    // Read-only is enough for F_GETLK; O_NONBLOCK keeps a FIFO of that name from blocking.
    int fd = OpenFile(leftover, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st {};
    const bool old =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtim.tv_sec >= minAge;
    if (old && !HeldByLiveProcess(fd) && Step()) {
      ::unlink(leftover.c_str());  // a failure leaves it for the next run
    }
    ::close(fd);
  }
  ::closedir(listing);
}

// The leftovers of this file's own rewrites that crashed, a few minutes old: a rewrite of the
// file by a program that does not take DirLock has its temporary file a moment unlocked.
void RemoveLeftovers(const fs::path& file) {
  const std::string fileName = file.filename().string();
  RemoveLeftoversWhere(
      FolderOf(file), [&](std::string_view name) { return name == fileName; },
      kLeftoverAgeSeconds + 1);
}

// Flushes the folder's entries, so a rename survives a crash of the machine. File systems that
// cannot flush a folder say so with EINVAL; that is no failure.
void FlushFolder(const fs::path& folder) {
  int fd = OpenFile(folder, O_RDONLY | O_DIRECTORY);
  if (fd < 0) Fail("cannot open the folder", folder);
  if (!Flush(fd) && errno != EINVAL && errno != EROFS) {
    int saved = errno;
    ::close(fd);
    errno = saved;
    Fail("cannot flush the folder", folder);
  }
  ::close(fd);
}

// Reads the folder's entries once. A network file system's client may keep a name mapped to the
// file that another host has since renamed over (GlusterFS does for a second, also with
// entry-timeout=0) and serve that file's old content without an error; listing the folder
// refreshes its names, so what is opened next under the lock is the file as it is now.
void RefreshFolderView(const fs::path& folder) {
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;  // the operation itself will tell why the folder fails
  while (::readdir(listing) != nullptr) {
  }
  ::closedir(listing);
}

}  // namespace

fs::path WorkDir::operator/(std::string_view name) const {
  assert(!name.empty() && name.find('/') == std::string_view::npos && name != "." && name != "..");
  return root_ / std::string(name);
}

std::string AbsolutePath(const fs::path& path) {
  std::error_code ignored;
  fs::path full = fs::absolute(path, ignored).lexically_normal();
  if (full.empty()) return path.string();
  // "/bbs/door/." reads "/bbs/door/" once normal: the folder is named without its slash.
  if (!full.has_filename() && full.has_relative_path()) full = full.parent_path();
  return full.string();
}

DirLock::DirLock(const WorkDir& dir) {
  fs::path file = dir / kLockFileName;
  fd_ = OpenFile(file, O_RDWR | O_CREAT, NewFileMode());
  if (fd_ < 0) Fail("cannot open", file);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (Retried([&] { return ::fcntl(fd_, F_SETLKW, &lock); }) < 0) {
    int saved = errno;
    ::close(fd_);
    errno = saved;
    Fail("cannot lock", file);
  }
  RefreshFolderView(dir.Root());
}

DirLock::~DirLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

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

FileVersion StatFile(const fs::path& file) {
  struct stat st {};
  if (!Look() || Retried([&] { return ::stat(file.c_str(), &st); }) != 0) {
    // Only a missing file is missing: a folder out of reach or a failing disk says nothing of
    // it, and an append that took the file for missing would give it a second header.
    if (errno != ENOENT && errno != ENOTDIR) Fail("cannot look at", file);
    return {};
  }
  return VersionOf(st);
}

bool ProbeFile(const WorkDir& dir, const fs::path& file) {
  FileVersion version = StatFile(file);
  if (!version.exists) return false;
  if (version.size > 0) return true;
  DirLock lock(dir);
  version = StatFile(file);
  if (version.exists && version.size == 0) RemoveFile(file);
  return version.exists && version.size > 0;
}

namespace detail {

FileVersion ReadLineStream(const fs::path& file, size_t maxLineBytes,
                           bool (*onLine)(void* context, std::string& line), void* context) {
  for (int attempt = 1;; ++attempt) {
    int fd = OpenFile(file, O_RDONLY);
    if (fd < 0) {
      if (errno == ENOENT) return {};
      Fail("cannot open", file);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      int saved = errno;
      ::close(fd);
      errno = saved;
      if (Replaced(errno) && attempt < kStaleTries) {
        PauseBeforeTry(attempt);
        continue;
      }
      Fail("cannot read", file);
    }
    std::string line;
    bool inLine = false, afterCr = false, delivered = false;
    char buffer[kReadChunkBytes];
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      if (n == 0) {
        ::close(fd);
        if (inLine) onLine(context, line);
        return VersionOf(st);
      }
      for (ssize_t i = 0; i < n; ++i) {
        char ch = buffer[i];
        if (afterCr) {
          afterCr = false;
          if (ch == '\n') continue;
        }
        if (ch == '\r' || ch == '\n') {
          afterCr = ch == '\r';
          inLine = false;
          delivered = true;
          bool more = onLine(context, line);
          line.clear();
          if (!more) {
            ::close(fd);
            return VersionOf(st);
          }
          continue;
        }
        inLine = true;
        if (line.size() < maxLineBytes) line += ch;
      }
    }
    int saved = errno;
    ::close(fd);
    errno = saved;
    if (!Replaced(errno) || attempt == kStaleTries) Fail("cannot read", file);
    if (delivered) throw StaleFileError("cannot read " + file.string() + ": " + strerror(errno));
    PauseBeforeTry(attempt);
  }
}

}  // namespace detail

std::vector<std::string> ReadLines(const fs::path& file, size_t maxLines, size_t maxLineBytes) {
  std::vector<std::string> lines;
  if (maxLines == 0) return lines;
  RedoWhenStale([&] {
    lines.clear();
    ForEachLine(file, maxLineBytes, [&](std::string& line) {
      lines.push_back(std::move(line));
      return lines.size() < maxLines;
    });
  });
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

void AppendToFile(const fs::path& file, std::string_view bytes, Appended* at) {
  for (int attempt = 1;; ++attempt) {
    int fd = OpenFile(file, O_WRONLY | O_APPEND | O_CREAT, NewFileMode());
    if (fd < 0) Fail("cannot open", file);
    struct stat st {};
    size_t written = 0;
    const bool placed = ::fstat(fd, &st) == 0;
    if (placed && at != nullptr) {
      *at = Appended{true, static_cast<int64_t>(st.st_size), std::string(bytes)};
    }
    bool done = placed && WriteAll(fd, bytes, &written) && Flush(fd);
    if (done) {
      CloseWritten(fd, file);
      return;
    }
    int saved = errno;
    // Undo a part written, so the next entry does not follow a torn one.
    if (written > 0) CutBackPart(fd, file, st.st_size, bytes.substr(0, written));
    ::close(fd);
    errno = saved;
    if (!Replaced(errno) || written > 0 || attempt == kStaleTries) {
      Fail("cannot append to", file);
    }
    PauseBeforeTry(attempt);
  }
}

void RemoveKilledRewrites(const fs::path& folder,
                          const std::function<bool(std::string_view name)>& isFileName) {
  RemoveLeftoversWhere(folder, isFileName, 0);
}

FileVersion RewriteFile(const fs::path& file, std::string_view bytes) {
  if (bytes.empty()) {
    RemoveFile(file);
    return {};
  }
  RemoveLeftovers(file);
  fs::path dir = FolderOf(file);
  std::string pattern = (dir / ("." + file.filename().string() + ".XXXXXX")).string();
  int fd = Step() ? ::mkstemp(pattern.data()) : -1;  // created exclusively
  if (fd < 0) Fail("cannot create a temporary file for", file);
  struct flock hold {};  // tells a later clean-up that this one is alive
  hold.l_type = F_WRLCK;
  hold.l_whence = SEEK_SET;
  ::fcntl(fd, F_SETLK, &hold);
  struct stat now {};
  try {
    const mode_t mode = ModeFor(file);
    size_t written = 0;
    if (::fchmod(fd, mode) != 0) Fail("cannot set the mode of", file);
    if (!WriteAll(fd, bytes, &written)) Fail("cannot write", file);
    if (!Flush(fd)) Fail("cannot flush", file);
    if (::fstat(fd, &now) != 0) Fail("cannot read the state of", file);
    CloseWritten(fd, file);
    fd = -1;
    if (!Step() || Retried([&] { return ::rename(pattern.c_str(), file.c_str()); }) != 0) {
      Fail("cannot replace", file);
    }
  } catch (...) {
    int saved = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(pattern.c_str());
    errno = saved;
    throw;
  }
  FlushFolder(dir);
  return VersionOf(now);
}

void RemoveFile(const fs::path& file) {
  if (!Step() || (Retried([&] { return ::unlink(file.c_str()); }) != 0 && errno != ENOENT)) {
    Fail("cannot remove", file);
  }
}

void RenameFile(const fs::path& from, const fs::path& to) {
  if (!Step() || Retried([&] { return ::rename(from.c_str(), to.c_str()); }) != 0) {
    Fail("cannot rename", from);
  }
}

namespace {

// The bytes from offset to the file's end, at most most of them.
std::string ReadFrom(int fd, const fs::path& file, int64_t offset, size_t most) {
  std::string bytes;
  char chunk[65536];
  while (bytes.size() < most) {
    const size_t want = std::min(sizeof chunk, most - bytes.size());
    ssize_t n = ::pread(fd, chunk, want, offset + static_cast<int64_t>(bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) CloseAndFail(fd, "cannot read", file);
    if (n == 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  return bytes;
}

// The kind of a listed entry whose type the file system left to a look of its own; nothing
// when it was removed since the listing.
std::optional<bool> PlainFileAt(DIR* listing, const fs::path& folder, const char* name) {
  struct stat st {};
  if (::fstatat(::dirfd(listing), name, &st, AT_SYMLINK_NOFOLLOW) == 0) return S_ISREG(st.st_mode);
  if (errno != ENOENT) FailIn("cannot look at", folder / name, folder);
  return std::nullopt;
}

// A file an append is looked for in is read whole, up to this: the activity log of years.
constexpr size_t kMostLookedThrough = 64 << 20;

// The file's bytes to its end as its reads find it (a network client's fstat may tell a size
// some writes old); nothing for a missing file.
std::optional<std::string> ReadWhole(const fs::path& file) {
  int fd = OpenFile(file, O_RDONLY);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    Fail("cannot open", file);
  }
  std::string bytes = ReadFrom(fd, file, 0, kMostLookedThrough + 1);
  ::close(fd);
  if (bytes.size() > kMostLookedThrough) {
    throw FileError("cannot look through " + file.string() + ": it is longer than 64 MiB");
  }
  return bytes;
}

struct Place {
  AppendFate fate = AppendFate::kAbsent;
  size_t offset = 0;
};

// Where an append's bytes stand in the file. They are looked for by their content: the place an
// append took is the end as fstat told it, which on a network client can be an older one; an
// entry's bytes (its time, poster and text) stand once. A part of them is a torn end only at
// that place, and only when it is more than the line end every entry starts with.
Place PlaceIn(std::string_view whole, const Appended& append) {
  const size_t found = whole.rfind(append.bytes);
  if (found != std::string_view::npos) {
    const bool last = found + append.bytes.size() == whole.size();
    return Place{last ? AppendFate::kLast : AppendFate::kFollowed, found};
  }
  const size_t start = static_cast<size_t>(append.offset);
  if (start < whole.size()) {
    const std::string_view rest = whole.substr(start);
    if (rest.size() > 2 && std::string_view(append.bytes).starts_with(rest)) {
      return Place{AppendFate::kTorn, start};
    }
  }
  return Place{};
}

}  // namespace

FileEnd ReadFileEnd(const fs::path& file, size_t most) {
  int fd = OpenFile(file, O_RDONLY);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    Fail("cannot open", file);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) CloseAndFail(fd, "cannot read the state of", file);
  // A network client's size can be a few appends old: read on to the end the server has,
  // keeping the last bytes only.
  FileEnd end;
  end.offset = std::max<int64_t>(0, st.st_size - static_cast<int64_t>(most));
  char chunk[4096];
  for (int64_t at = end.offset;;) {
    const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) CloseAndFail(fd, "cannot read", file);
    if (n == 0) break;
    end.bytes.append(chunk, static_cast<size_t>(n));
    at += n;
    if (end.bytes.size() > 2 * most) {
      const size_t drop = end.bytes.size() - most;
      end.bytes.erase(0, drop);
      end.offset += static_cast<int64_t>(drop);
    }
  }
  ::close(fd);
  return end;
}

void CutFileBack(const fs::path& file, size_t length) {
  if (length == 0) {
    RemoveFile(file);
    return;
  }
  int fd = OpenFile(file, O_WRONLY);
  if (fd < 0) Fail("cannot open", file);
  if (!Step() || ::ftruncate(fd, static_cast<off_t>(length)) != 0) {
    CloseAndFail(fd, "cannot cut back", file);
  }
  if (!Flush(fd)) CloseAndFail(fd, "cannot flush", file);
  CloseWritten(fd, file);
}

std::optional<std::string> ReadSmallFile(const fs::path& file, size_t most) {
  const int fd = OpenFile(file, O_RDONLY | O_NOFOLLOW);
  if (fd < 0) Fail("cannot open", file);
  struct stat st {};
  if (::fstat(fd, &st) != 0) CloseAndFail(fd, "cannot read", file);
  std::optional<std::string> bytes;
  if (static_cast<uint64_t>(st.st_size) <= most) bytes = ReadFrom(fd, file, 0, most + 1);
  ::close(fd);
  if (bytes && bytes->size() > most) bytes.reset();  // it grew since the look
  return bytes;
}

std::vector<FolderEntry> ListFolder(const fs::path& folder,
                                    const std::function<bool(const std::string& name)>& wanted,
                                    size_t most) {
  std::unique_ptr<DIR, int (*)(DIR*)> listing(Look() ? ::opendir(folder.c_str()) : nullptr,
                                              ::closedir);
  if (!listing) FailIn("cannot list", folder, folder);
  std::vector<FolderEntry> entries;
  while (entries.size() < most) {
    errno = 0;
    const dirent* entry = ::readdir(listing.get());
    if (entry == nullptr) {
      if (errno != 0) FailIn("cannot list", folder, folder);
      break;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || !wanted(name)) continue;
    std::optional<bool> plain = entry->d_type == DT_REG;
    if (entry->d_type == DT_UNKNOWN) plain = PlainFileAt(listing.get(), folder, entry->d_name);
    if (plain) entries.push_back(FolderEntry{name, *plain});
  }
  return entries;
}

AppendFate AppendFateOf(const fs::path& file, const Appended& append) {
  if (!append.placed) return AppendFate::kAbsent;
  const std::optional<std::string> whole = ReadWhole(file);
  return whole ? PlaceIn(*whole, append).fate : AppendFate::kAbsent;
}

void TakeBackAppend(const fs::path& file, const Appended& append) {
  if (!append.placed) return;
  std::optional<std::string> whole = ReadWhole(file);
  if (!whole) return;
  const Place place = PlaceIn(*whole, append);
  switch (place.fate) {
    case AppendFate::kAbsent:
      return;
    case AppendFate::kTorn:
    case AppendFate::kLast:
      CutFileBack(file, place.offset);
      return;
    case AppendFate::kFollowed:  // other entries follow: the file is written again without it
      whole->erase(place.offset, append.bytes.size());
      RewriteFile(file, *whole);
      return;
  }
}

}  // namespace brim
