// The system calls under the file operations, with the test's seams and the retries.

#include "shared/file_calls.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace brim {

namespace detail {
// Both seams stay null unless something sets them. The fault returns 0 to let the call go on, or
// the errno value that the call should appear to fail with.
void (*fileStepHook)() = nullptr;
int (*fileStepFault)() = nullptr;
}  // namespace detail

namespace file_calls {

bool Look() {
  if (detail::fileStepFault == nullptr) return true;
  const int fault = detail::fileStepFault();
  if (fault == 0) return true;
  errno = fault;
  return false;
}

bool Step() {
  // The hook runs before the fault is asked, so it sees each step, also one that is then made to
  // fail.
  if (detail::fileStepHook != nullptr) detail::fileStepHook();
  return Look();
}

fs::path FolderOf(const fs::path& file) {
  // A bare file name has an empty parent path, which no system call can open, so it becomes ".".
  return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

[[noreturn]] void FailIn(std::string_view what, const fs::path& path, const fs::path& folder) {
  // Taken first, because building the text and IsOutage's own statfs may change errno.
  const int error = errno;
  const std::string line = std::string(what) + " " + path.string() + ": " + std::strerror(error);
  if (IsOutage(error, folder)) throw FolderOutage(line, path, error);
  throw FileError(line);
}

[[noreturn]] void Fail(std::string_view what, const fs::path& file) {
  FailIn(what, file, FolderOf(file));
}

[[noreturn]] void CloseAndFail(int fd, std::string_view what, const fs::path& file) {
  const int saved = errno;
  ::close(fd);
  errno = saved;
  Fail(what, file);
}

void PauseBeforeTry(int attempt) {
  // Doubles with each attempt: attempt 1 gives 10 ms, attempt 8 gives 1280 ms, split into 1 s and
  // 280000000 ns.
  long long ms = 10LL << (attempt - 1);
  timespec pause{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
  // An interrupted nanosleep stores the time left in pause, so the loop sleeps only the remainder.
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

bool Replaced(int error) {
  return error == ESTALE || error == ENOENT;
}

int OpenFile(const fs::path& file, int flags, mode_t mode) {
  if (!Step()) return -1;
  return Retried([&] { return ::open(file.c_str(), flags | O_CLOEXEC, mode); });
}

void CloseWritten(int fd, const fs::path& file) {
  if (!Step()) CloseAndFail(fd, "cannot close", file);
  // Linux has released the descriptor even when close reports EINTR; a second close could hit a
  // descriptor opened since.
  if (::close(fd) != 0 && errno != EINTR) Fail("cannot close", file);
}

bool WriteAll(int fd, std::string_view bytes, size_t* written) {
  *written = 0;
  while (*written < bytes.size()) {
    if (!Step()) return false;
    ssize_t n = ::write(fd, bytes.data() + *written, bytes.size() - *written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes sets no errno, so one is supplied for the caller's message.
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

bool FlushFolderEntries(int folderFd) {
  return Flush(folderFd) || errno == EINVAL || errno == EROFS;
}

mode_t NewFileMode() {
  // umask can only be read by setting it, so the old mask is put back at once. A mask of 022 gives
  // 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

FileVersion VersionOf(const struct stat& st) {
  return FileVersion{true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                     static_cast<int64_t>(st.st_size),
                     static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::string ReadFrom(int fd, const fs::path& file, int64_t offset, size_t most) {
  std::string bytes;
  char chunk[65536];
  while (bytes.size() < most) {
    const size_t want = std::min(sizeof chunk, most - bytes.size());
    ssize_t n = ::pread(fd, chunk, want, offset + static_cast<int64_t>(bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    // CloseAndFail closes fd before it throws, so the caller closes it only after a normal return.
    if (n < 0) CloseAndFail(fd, "cannot read", file);
    if (n == 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  return bytes;
}

}  // namespace file_calls

}  // namespace brim
