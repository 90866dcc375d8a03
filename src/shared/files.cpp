// The folder, its lock, and reading: looks at a file, its lines, a small file whole, a folder's
// entries; removing and renaming. Rewrites are in file_rewrite.cpp, appends in file_append.cpp,
// the outage rule in file_outage.cpp, the system calls under them all in file_calls.cpp.

#include "shared/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "shared/file_calls.h"

namespace brim {

using namespace file_calls;

namespace {

// What one read of a line file takes at most: a page. The programs' files are small, and a
// larger buffer on the stack puts the calls below it on stack pages of their own, which every
// node of the door then keeps.
constexpr size_t kReadChunkBytes = 4096;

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

// The kind of a listed entry whose type the file system left to a look of its own; nothing
// when it was removed since the listing.
std::optional<bool> PlainFileAt(DIR* listing, const fs::path& folder, const char* name) {
  struct stat st {};
  if (::fstatat(::dirfd(listing), name, &st, AT_SYMLINK_NOFOLLOW) == 0) return S_ISREG(st.st_mode);
  if (errno != ENOENT) FailIn("cannot look at", folder / name, folder);
  return std::nullopt;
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

}  // namespace brim
