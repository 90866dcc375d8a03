// Publishing into a folder that is not ours: every name is reached through a descriptor of the
// folder (openat), never followed through a link, and replaced only when it is our own file.

#include "shared/published_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "shared/file_calls.h"

namespace brim {

using namespace file_calls;

namespace {

// No file of ours comes near this size; a larger file is not read, and is not ours.
constexpr int64_t kLargestOwnFile = 16 << 20;

// Owns the descriptor that the lock, the reads, the temporary files and the renames all go
// through, so they stay in one directory even if its path is renamed meanwhile. path_ serves to
// open the folder and to name files in errors.
class Folder {
 public:
  explicit Folder(const fs::path& path) : path_(AbsolutePath(path)) {
    if (!Step()) Fail("cannot open the folder", path_);
    fd_ = Retried([&] { return ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd_ < 0) Fail("cannot open the folder", path_);
  }
  ~Folder() { ::close(fd_); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  int Fd() const { return fd_; }
  fs::path operator/(std::string_view name) const { return path_ / name; }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
  int fd_ = -1;
};

// Holds the folder's lock file, created when missing, with a write lock on it.
class PublishLock {
 public:
  explicit PublishLock(const Folder& folder) {
    const fs::path file = folder / kPublishLockName;
    if (!Step()) Fail("cannot create the lock file", file);
    fd_ = Retried([&] {
      // O_NOFOLLOW makes a symbolic link under the lock's name an error, so no file elsewhere is
      // created or locked.
      return ::openat(folder.Fd(), kPublishLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                      0644);
    });
    if (fd_ < 0) Fail("cannot create the lock file", file);
    // The zeroed l_start and l_len cover the file from byte 0 to its end, however long, so an
    // empty file can be locked.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (Retried([&] { return ::fcntl(fd_, F_SETLKW, &lock); }) != 0) {
      // A constructor that throws gets no destructor call, so the descriptor has to be closed
      // here.
      CloseAndFail(fd_, "cannot lock", file);
    }
  }
  ~PublishLock() { ::close(fd_); }  // closing lets the lock go
  PublishLock(const PublishLock&) = delete;
  PublishLock& operator=(const PublishLock&) = delete;

 private:
  int fd_ = -1;
};

// Call this only under the PublishLock, or it could delete a temporary file another publisher is
// still writing. A leftover would make the O_EXCL open in Replace fail; a missing one (ENOENT) is
// the normal case.
void RemoveLeftover(const Folder& folder, std::string_view name) {
  const std::string temporary = PublishTemporaryName(name);
  if (!Step() || (Retried([&] { return ::unlinkat(folder.Fd(), temporary.c_str(), 0); }) != 0 &&
                  errno != ENOENT)) {
    Fail("cannot remove the leftover", folder / temporary);
  }
}

struct Current {
  bool exists = false;
  std::string bytes;
  std::string notOurs;  // why the file is not ours, when it is not
};

// A missing name comes back with exists false and notOurs empty, which PublishFiles takes as free
// to write.
Current ReadCurrent(const Folder& folder, const PublishedFile& file, size_t markWindow) {
  const fs::path path = folder / file.name;
  const std::string name(file.name);
  Current current;
  if (!Look()) Fail("cannot read", path);
  const int fd = Retried([&] {
    // O_NOFOLLOW turns a link into ELOOP, and O_NONBLOCK keeps a FIFO under this name from
    // blocking the open.
    return ::openat(folder.Fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  });
  if (fd < 0 && errno == ENOENT) return current;
  current.exists = true;
  if (fd < 0 && errno == ELOOP) {
    current.notOurs = path.string() + " is a symbolic link; left alone";
    return current;
  }
  if (fd < 0) Fail("cannot read", path);
  struct stat st {};
  // Looks at the opened descriptor, not the name, so the checks and the read concern the same file
  // even if the name is replaced in between.
  if (::fstat(fd, &st) != 0) CloseAndFail(fd, "cannot look at", path);
  if (!S_ISREG(st.st_mode)) {
    current.notOurs = path.string() + " is not a plain file; left alone";
  } else if (st.st_size > kLargestOwnFile) {
    current.notOurs = path.string() + " is larger than any file brimutil web writes; left alone";
  } else {
    // The extra byte lets a file that has grown since fstat differ from the bytes to publish.
    current.bytes = ReadFrom(fd, path, 0, static_cast<size_t>(st.st_size) + 1);
    // The mark must lie wholly inside the window: with a window of 100, a 20-byte mark may start
    // at offset 80 at the latest.
    if (current.bytes.substr(0, markWindow).find(file.mark) == std::string::npos) {
      current.notOurs = path.string() + " was not written by brimutil web; left alone";
    }
  }
  ::close(fd);
  return current;
}

// Writes the temporary file whole and renames it over the name; on a failure the temporary
// file goes again.
void Replace(const Folder& folder, const PublishedFile& file) {
  const std::string temporary = PublishTemporaryName(file.name);
  const fs::path path = folder / temporary;
  if (!Step()) Fail("cannot create", path);
  const int fd = Retried([&] {
    return ::openat(folder.Fd(), temporary.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  });
  if (fd < 0) Fail("cannot create", path);
  // unlinkat may overwrite errno, so the original error is put back before it is reported.
  const auto undo = [&](std::string_view what, const fs::path& named) {
    const int saved = errno;
    ::unlinkat(folder.Fd(), temporary.c_str(), 0);
    errno = saved;
    Fail(what, named);
  };
  size_t written = 0;
  // The data is flushed before the rename, or a crash could leave the final name on a file whose
  // contents never reached the disk.
  if (!WriteAll(fd, file.bytes, &written) || !Flush(fd)) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    undo("cannot write", path);
  }
  if (!Step() || ::close(fd) != 0) undo("cannot close", path);
  const std::string name(file.name);
  if (!Step() || Retried([&] {
                   return ::renameat(folder.Fd(), temporary.c_str(), folder.Fd(), name.c_str());
                 }) != 0) {
    undo("cannot rename " + temporary + " to", folder / file.name);
  }
  // The temporary name is gone by now, so there is nothing to undo: a failure here is reported
  // with the new file in place.
  if (!FlushFolderEntries(folder.Fd())) Fail("cannot flush the folder", folder.Path());
}

}  // namespace

// RemoveLeftover finds an interrupted run's file by this name alone, so it must depend on nothing
// but the name: "a.html" gives ".a.html.brimquill-new".
std::string PublishTemporaryName(std::string_view name) {
  return "." + std::string(name) + ".brimquill-new";
}

// The lock is declared after the folder and so is released before the folder's descriptor closes.
// A FileError ends the run, and files already renamed stay published. The results' names are views
// of the caller's names, which must outlive them.
std::vector<PublishResult> PublishFiles(const fs::path& folder,
                                        const std::vector<PublishedFile>& files,
                                        size_t markWindow) {
  const Folder out(folder);
  const PublishLock lock(out);
  for (const PublishedFile& file : files) RemoveLeftover(out, file.name);
  std::vector<PublishResult> results;
  for (const PublishedFile& file : files) {
    const Current current = ReadCurrent(out, file, markWindow);
    if (!current.notOurs.empty()) {
      results.push_back({file.name, PublishOutcome::kNotOurs, current.notOurs});
    } else if (current.exists && current.bytes == file.bytes) {
      results.push_back({file.name, PublishOutcome::kUnchanged, ""});
    } else {
      Replace(out, file);
      results.push_back({file.name, PublishOutcome::kWritten, ""});
    }
  }
  return results;
}

}  // namespace brim
