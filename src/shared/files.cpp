#include "shared/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstring>

namespace brim {

namespace fs = std::filesystem;

namespace detail {
void (*fileStepHook)() = nullptr;
}  // namespace detail

namespace {

// What one read of a line file takes at most: a page. The programs' files are small, and a
// larger buffer on the stack puts the calls below it on stack pages of their own, which every
// node of the door then keeps.
constexpr size_t kReadChunkBytes = 4096;

void Step() {
  if (detail::fileStepHook != nullptr) detail::fileStepHook();
}

[[noreturn]] void Fail(std::string_view what, const fs::path& file) {
  throw FileError(std::string(what) + " " + file.string() + ": " + std::strerror(errno));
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
  Step();
  return Retried([&] { return ::open(file.c_str(), flags | O_CLOEXEC, mode); });
}

// Closes a descriptor of a file that was written; a failed close can mean lost data.
void CloseWritten(int fd, const fs::path& file) {
  Step();
  if (::close(fd) != 0 && errno != EINTR) Fail("cannot close", file);
}

// Writes everything or nothing counts: the number of bytes written is in *written.
bool WriteAll(int fd, std::string_view bytes, size_t* written) {
  *written = 0;
  while (*written < bytes.size()) {
    Step();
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
  Step();
  return Retried([&] { return ::fsync(fd); }) == 0;
}

mode_t NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

FileVersion VersionOf(const struct stat& st) {
  return FileVersion{true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                     static_cast<int64_t>(st.st_size),
                     static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

fs::path FolderOf(const fs::path& file) {
  return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

// The name of a rewrite's temporary file: "." + the file's name + "." + six characters.
bool IsTemporaryOf(std::string_view name, std::string_view fileName) {
  return name.size() == fileName.size() + 8 && name[0] == '.' &&
         name.substr(1, fileName.size()) == fileName && name[fileName.size() + 1] == '.';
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

// Removes the temporary files of this file's rewrites that crashed: older than a few minutes
// and held by no live process, on this host or another. Runs under DirLock, so no rewrite of
// ours is between its create and its rename.
void RemoveLeftovers(const fs::path& file) {
  const fs::path folder = FolderOf(file);
  const std::string fileName = file.filename().string();
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;  // the rewrite itself will tell why the folder fails
  const time_t now = ::time(nullptr);
  while (dirent* entry = ::readdir(listing)) {
    if (!IsTemporaryOf(entry->d_name, fileName)) continue;
    const fs::path leftover = folder / entry->d_name;
    // Read-only is enough for F_GETLK; O_NONBLOCK keeps a FIFO of that name from blocking.
    int fd = OpenFile(leftover, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st {};
    const bool old = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                     now - st.st_mtim.tv_sec > kLeftoverAgeSeconds;
    if (old && !HeldByLiveProcess(fd)) {
      Step();
      ::unlink(leftover.c_str());  // a failure leaves it for the next rewrite
    }
    ::close(fd);
  }
  ::closedir(listing);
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

FileVersion StatFile(const fs::path& file) {
  struct stat st {};
  if (Retried([&] { return ::stat(file.c_str(), &st); }) != 0) return {};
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

void AppendToFile(const fs::path& file, std::string_view bytes) {
  for (int attempt = 1;; ++attempt) {
    int fd = OpenFile(file, O_WRONLY | O_APPEND | O_CREAT, NewFileMode());
    if (fd < 0) Fail("cannot open", file);
    struct stat st {};
    size_t written = 0;
    bool done = ::fstat(fd, &st) == 0 && WriteAll(fd, bytes, &written) && Flush(fd);
    if (done) {
      CloseWritten(fd, file);
      return;
    }
    int saved = errno;
    // Undo a part written, so the next entry does not follow a torn one.
    if (written > 0 && ::ftruncate(fd, st.st_size) == 0) ::fsync(fd);
    ::close(fd);
    errno = saved;
    if (!Replaced(errno) || written > 0 || attempt == kStaleTries) {
      Fail("cannot append to", file);
    }
    PauseBeforeTry(attempt);
  }
}

FileVersion RewriteFile(const fs::path& file, std::string_view bytes) {
  if (bytes.empty()) {
    RemoveFile(file);
    return {};
  }
  RemoveLeftovers(file);
  fs::path dir = FolderOf(file);
  std::string pattern = (dir / ("." + file.filename().string() + ".XXXXXX")).string();
  Step();
  int fd = ::mkstemp(pattern.data());  // created exclusively
  if (fd < 0) Fail("cannot create a temporary file for", file);
  struct flock hold {};  // tells a later clean-up that this one is alive
  hold.l_type = F_WRLCK;
  hold.l_whence = SEEK_SET;
  ::fcntl(fd, F_SETLK, &hold);
  struct stat old {
  }, now{};
  mode_t mode = Retried([&] { return ::stat(file.c_str(), &old); }) == 0 ? (old.st_mode & 07777)
                                                                         : NewFileMode();
  try {
    size_t written = 0;
    if (::fchmod(fd, mode) != 0) Fail("cannot set the mode of", file);
    if (!WriteAll(fd, bytes, &written)) Fail("cannot write", file);
    if (!Flush(fd)) Fail("cannot flush", file);
    if (::fstat(fd, &now) != 0) Fail("cannot read the state of", file);
    CloseWritten(fd, file);
    fd = -1;
    Step();
    if (Retried([&] { return ::rename(pattern.c_str(), file.c_str()); }) != 0) {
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
  Step();
  if (Retried([&] { return ::unlink(file.c_str()); }) != 0 && errno != ENOENT) {
    Fail("cannot remove", file);
  }
}

void RenameFile(const fs::path& from, const fs::path& to) {
  Step();
  if (Retried([&] { return ::rename(from.c_str(), to.c_str()); }) != 0) {
    Fail("cannot rename", from);
  }
}

}  // namespace brim
