#pragma once
// All access to the data files. Every operation opens, works and closes; no handle is kept.
// Rewrites go through a temporary file in the same directory that is renamed over the old
// one, so a crash or a hang-up leaves the old file or the new one, never a torn one.
// Read-modify-write runs under DirLock, a POSIX record lock that also holds between hosts
// sharing the directory over a network file system (NFS, GlusterFS, CephFS). There, taking
// the lock also lists the folder, so the client forgets its view of files another host has
// replaced; and a stale handle (ESTALE) opens the path again and redoes the operation a few
// times before it counts as a failure. A folder whose server is out of reach fails with
// FolderOutage, which the programs try again through their own waits.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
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

// The folder is out of reach for now: its network file system lost its server (IsOutage).
// Not a verdict on the file: the operation may work once the server is back.
class FolderOutage : public FileError {
 public:
  FolderOutage(const std::string& what, std::filesystem::path file, int error)
      : FileError(what), file_(std::move(file)), error_(error) {}
  const std::filesystem::path& File() const { return file_; }
  int Error() const { return error_; }

 private:
  std::filesystem::path file_;
  int error_;
};

// How long the programs keep trying an operation while its folder is out of reach, in ms.
constexpr int64_t kOutagePatienceMs = 30000;

// True when a failure with the system's reason `error` in `folder` is an outage. The reasons
// that only a network client gives (a lost or refused connection, an unreachable host, a
// timed-out server, GlusterFS's EBADFD for a descriptor opened before the connection went)
// always are. EIO is one only on a network file system (NFS, SMB, Ceph, FUSE): there a client
// reports a server it cannot reach with it, while on a local disk it is the disk's verdict.
bool IsOutage(int error, const std::filesystem::path& folder);
// The same rule for a file system of a known type (statfs's f_type).
bool IsOutageOn(int error, int64_t fileSystemType);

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
// A missing file (or a path through one) has no version; any other failure to look is a
// FileError, or FolderOutage.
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
// A test's seam at the same places and before every look at a file (a stat): a value other
// than 0 fails the system call with that errno before it is made, as an outage or a failing
// disk would.
extern int (*fileStepFault)();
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

// What an append wrote, and where: the file's end as fstat told it before the write. On a
// network client that can be an older end (another host appended a moment before), so an
// append is found again by its bytes; an entry's bytes (time, poster, text) stand once.
struct Appended {
  bool placed = false;  // false: the append failed before it was placed, so wrote nothing
  int64_t offset = 0;
  std::string bytes;
};

// Appends bytes in one write, creating the file when it is missing, and flushes them to disk.
// A short or failed write is undone (the file is cut back to its old length) and is a
// FileError. Run it under DirLock, so no other writer appends meanwhile. `at` gets the append
// before anything is written, so after a failure whose outcome an outage hid (the cut-back
// failing too), AppendFateOf can tell what the file holds.
void AppendToFile(const std::filesystem::path& file, std::string_view bytes,
                  Appended* at = nullptr);

// What the file holds of an earlier append: nothing, a part of it at its end (where it was
// placed), all of it as the last bytes, or all of it with other bytes after. The file is read
// whole (up to 64 MiB; a longer one is a FileError).
enum class AppendFate { kAbsent, kTorn, kLast, kFollowed };
AppendFate AppendFateOf(const std::filesystem::path& file, const Appended& append);
// Takes an earlier append back under the lock it was made under or a later hold: cut from the
// file's end, or, when other bytes follow it, the file rewritten without it. A file left empty
// is removed. Nothing happens when the append does not stand.
void TakeBackAppend(const std::filesystem::path& file, const Appended& append);
// The file's last bytes, about `most` of them (read on to its end, however far that is), and
// the offset where they start; a missing file has none.
struct FileEnd {
  int64_t offset = 0;
  std::string bytes;
};
FileEnd ReadFileEnd(const std::filesystem::path& file, size_t most);
// Cuts the file back to its first `length` bytes and flushes it; cut to nothing, it is removed.
// Run it under DirLock.
void CutFileBack(const std::filesystem::path& file, size_t length);
// Replaces the file whole, through a temporary file ".NAME.XXXXXX" beside it that is flushed,
// renamed over the old one, and the folder flushed after. Empty content removes the file
// instead: no empty file is left. Returns the new file's version. Run it under DirLock: it
// also removes the temporary files of this name that crashed rewrites left (older than
// kLeftoverAgeSeconds and held by no live process).
constexpr int kLeftoverAgeSeconds = 300;
FileVersion RewriteFile(const std::filesystem::path& file, std::string_view bytes);
// Removes the temporary files that killed rewrites left in folder, of the files whose names
// isFileName accepts, at any age: for a folder whose rewrites all run under the DirLock the
// caller holds, so any such file that no live process holds is a leftover.
void RemoveKilledRewrites(const std::filesystem::path& folder,
                          const std::function<bool(std::string_view name)>& isFileName);
void RemoveFile(const std::filesystem::path& file);  // a missing file is fine
void RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);

// The file's bytes, or nothing when it holds more than most of them (its size is looked at
// first, so a larger file is not read). A link is not followed; a missing file is a FileError.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& file, size_t most);

// One name a folder lists; plainFile: a regular file, the name itself not a link.
struct FolderEntry {
  std::string name;
  bool plainFile = false;
};
// The entries of the folder whose names wanted accepts, in the order the folder lists them, at
// most most of them. A folder that cannot be listed is a FileError, or FolderOutage.
std::vector<FolderEntry> ListFolder(const std::filesystem::path& folder,
                                    const std::function<bool(const std::string& name)>& wanted,
                                    size_t most);

}  // namespace brim
