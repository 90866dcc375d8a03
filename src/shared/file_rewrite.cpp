// Whole-file rewrites: through a temporary file in the same folder, flushed and renamed over the
// old one, so a crash leaves the old file or the new one; a crashed rewrite's leftover is cleared
// by the next.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "shared/file_calls.h"
#include "shared/files.h"

namespace brim {

using namespace file_calls;

namespace {

// The mode a rewrite gives the file: the old file's, or the one a new file gets.
mode_t ModeFor(const fs::path& file) {
  struct stat old {};
  if (Look() && Retried([&] { return ::stat(file.c_str(), &old); }) == 0) {
    return old.st_mode & 07777;
  }
  if (errno != ENOENT) Fail("cannot look at", file);
  return NewFileMode();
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

void FlushFolder(const fs::path& folder) {
  int fd = OpenFile(folder, O_RDONLY | O_DIRECTORY);
  if (fd < 0) Fail("cannot open the folder", folder);
  if (!FlushFolderEntries(fd)) CloseAndFail(fd, "cannot flush the folder", folder);
  ::close(fd);
}

}  // namespace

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

}  // namespace brim
