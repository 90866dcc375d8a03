#pragma once
// All access to the data files. Every operation opens, works and closes; no handle is kept.
// Rewrites go through a temporary file in the same directory that is renamed over the old
// one, so a crash or a hang-up leaves the old file or the new one, never a torn one.
// Read-modify-write runs under DirLock, a POSIX record lock that also holds between hosts
// sharing the directory over a network file system (NFS, GlusterFS, CephFS). There, taking
// the lock also lists the folder, so the client forgets its view of files another host has
// replaced; and a stale handle (ESTALE) opens the path again and redoes the operation a few
// times before it counts as a failure.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brim {

// An unexpected failure of a file operation (disk full, no permission, ...).
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file went stale while its lines were being handed out: the whole read must be redone.
class StaleFileError : public FileError {
 public:
  using FileError::FileError;
};

// How often an operation on a stale handle is redone before it is a failure.
constexpr int kStaleTries = 8;

// The directory the programs share. Files are named by fixed names, never by file content.
class WorkDir {
 public:
  explicit WorkDir(std::filesystem::path root = ".") : root_(std::move(root)) {}
  // The path of a plain file name inside the directory.
  std::filesystem::path operator/(std::string_view name) const;
  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// A path as messages name it: absolute and normal, a folder without its trailing slash.
std::string AbsolutePath(const std::filesystem::path& path);

// The lock file's name; it stays empty and is never removed.
constexpr const char* kLockFileName = "BRIMQUIL.LCK";

// Holds the directory's write lock from construction to destruction. Not nested: a process
// holds the lock once, and functions that work under it take the DirLock as a parameter.
class DirLock {
 public:
  explicit DirLock(const WorkDir& dir);
  ~DirLock();
  DirLock(const DirLock&) = delete;
  DirLock& operator=(const DirLock&) = delete;

 private:
  int fd_ = -1;
};

// Identifies one state of a file, to tell whether it changed since it was read.
struct FileVersion {
  bool exists = false;
  uint64_t device = 0, inode = 0;
  int64_t size = 0, modifiedNs = 0;
  bool operator==(const FileVersion&) const = default;
};
FileVersion StatFile(const std::filesystem::path& file);

// True when the file exists and is not empty. A file of length 0 is removed and counts as
// missing. The check is a stat: nothing is ever created by looking.
bool ProbeFile(const WorkDir& dir, const std::filesystem::path& file);

// Lines of at most maxLineBytes (the rest of a longer line is dropped), at most maxLines of
// them. A line ends at CR LF, a lone CR or a bare LF; a missing file has no lines.
constexpr size_t kMaxLineBytes = 4096;
// Calls onLine for each line in turn until it returns false or the file ends. Returns the
// version of the file that was read (not existing for a missing file). A handle that goes stale
// before the first line is opened again; one that goes stale later throws StaleFileError,
// and RedoWhenStale runs the whole read again.
template <typename OnLine>
FileVersion ForEachLine(const std::filesystem::path& file, size_t maxLineBytes, OnLine onLine);
// Runs read() again while it throws StaleFileError, a few times; read must start afresh.
template <typename Read>
void RedoWhenStale(Read read) {
  for (int attempt = 1;; ++attempt) {
    try {
      read();
      return;
    } catch (const StaleFileError&) {
      if (attempt == kStaleTries) throw;
    }
  }
}
std::vector<std::string> ReadLines(const std::filesystem::path& file, size_t maxLines,
                                   size_t maxLineBytes = kMaxLineBytes);

namespace detail {
// Streams a file through a line splitter; the callback returns false to stop.
FileVersion ReadLineStream(const std::filesystem::path& file, size_t maxLineBytes,
                           bool (*onLine)(void* context, std::string& line), void* context);

// A test's seam: called before every system call that opens, changes or flushes a data file,
// so a test can end the process there as a crash would.
extern void (*fileStepHook)();
}  // namespace detail

template <typename OnLine>
FileVersion ForEachLine(const std::filesystem::path& file, size_t maxLineBytes, OnLine onLine) {
  return detail::ReadLineStream(
      file, maxLineBytes,
      [](void* context, std::string& line) { return (*static_cast<OnLine*>(context))(line); },
      &onLine);
}

// The lines joined, each ended by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

// Appends bytes in one write, creating the file when it is missing, and flushes them to disk.
// A short or failed write is undone (the file is cut back to its old length) and is a
// FileError. Run it under DirLock, so no other writer appends meanwhile.
void AppendToFile(const std::filesystem::path& file, std::string_view bytes);
// Replaces the file whole, through a temporary file ".NAME.XXXXXX" beside it that is flushed,
// renamed over the old one, and the folder flushed after. Empty content removes the file
// instead: no empty file is left. Returns the new file's version. Run it under DirLock: it
// also removes the temporary files of this name that crashed rewrites left (older than
// kLeftoverAgeSeconds and held by no live process).
constexpr int kLeftoverAgeSeconds = 300;
FileVersion RewriteFile(const std::filesystem::path& file, std::string_view bytes);
void RemoveFile(const std::filesystem::path& file);  // a missing file is fine
void RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace brim
