#include "shared/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstring>

namespace brim {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(std::string_view what, const fs::path& file) {
  throw FileError(std::string(what) + " " + file.string() + ": " + std::strerror(errno));
}

void WriteAll(int fd, std::string_view bytes, const fs::path& file) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail("cannot write", file);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

mode_t NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

fs::path WorkDir::operator/(std::string_view name) const {
  assert(!name.empty() && name.find('/') == std::string_view::npos && name != "." && name != "..");
  return root_ / std::string(name);
}

DirLock::DirLock(const WorkDir& dir) {
  fs::path file = dir / kLockFileName;
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, NewFileMode());
  if (fd_ < 0) Fail("cannot open", file);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  while (::fcntl(fd_, F_SETLKW, &lock) < 0) {
    if (errno != EINTR) {
      ::close(fd_);
      Fail("cannot lock", file);
    }
  }
}

DirLock::~DirLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

FileVersion StatFile(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return {};
  return FileVersion{true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                     static_cast<int64_t>(st.st_size),
                     static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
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

void ReadLineStream(const fs::path& file, size_t maxLineBytes,
                    bool (*onLine)(void* context, std::string& line), void* context) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return;
    Fail("cannot open", file);
  }
  std::string line;
  bool inLine = false, afterCr = false;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      Fail("cannot read", file);
    }
    if (n == 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      char ch = buffer[i];
      if (afterCr) {
        afterCr = false;
        if (ch == '\n') continue;
      }
      if (ch == '\r' || ch == '\n') {
        afterCr = ch == '\r';
        inLine = false;
        bool more = onLine(context, line);
        line.clear();
        if (!more) {
          ::close(fd);
          return;
        }
        continue;
      }
      inLine = true;
      if (line.size() < maxLineBytes) line += ch;
    }
  }
  ::close(fd);
  if (inLine) onLine(context, line);
}

}  // namespace detail

std::vector<std::string> ReadLines(const fs::path& file, size_t maxLines, size_t maxLineBytes) {
  std::vector<std::string> lines;
  if (maxLines == 0) return lines;
  ForEachLine(file, maxLineBytes, [&](std::string& line) {
    lines.push_back(std::move(line));
    return lines.size() < maxLines;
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
  int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, NewFileMode());
  if (fd < 0) Fail("cannot open", file);
  try {
    WriteAll(fd, bytes, file);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) Fail("cannot close", file);
}

void RewriteFile(const fs::path& file, std::string_view bytes) {
  if (bytes.empty()) {
    RemoveFile(file);
    return;
  }
  fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  std::string pattern = (dir / ("." + file.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(pattern.data());  // created exclusively
  if (fd < 0) Fail("cannot create a temporary file for", file);
  struct stat old {};
  mode_t mode = ::stat(file.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
  try {
    if (::fchmod(fd, mode) != 0) Fail("cannot set the mode of", file);
    WriteAll(fd, bytes, file);
    if (::fsync(fd) != 0) Fail("cannot flush", file);
  } catch (...) {
    ::close(fd);
    ::unlink(pattern.c_str());
    throw;
  }
  ::close(fd);
  if (::rename(pattern.c_str(), file.c_str()) != 0) {
    int saved = errno;
    ::unlink(pattern.c_str());
    errno = saved;
    Fail("cannot replace", file);
  }
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

void RemoveFile(const fs::path& file) {
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) Fail("cannot remove", file);
}

void RenameFile(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) Fail("cannot rename", from);
}

}  // namespace brim
