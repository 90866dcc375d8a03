#pragma once
// The system calls under the file operations (files.cpp, file_rewrite.cpp, file_append.cpp),
// each with the test's seams, the retries on EINTR and ESTALE, and the failure that names the
// file and the system's reason. For the shared library's own files only.

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "shared/files.h"

namespace brim::file_calls {

namespace fs = std::filesystem;

// Before a look at a file (a stat): false, with errno set, when a test fails it.
bool Look();
// Before a system call that opens, changes or flushes a data file: the same, and a test may
// end the process there.
bool Step();

fs::path FolderOf(const fs::path& file);

// The failure of a system call on path, by errno; folder is where an EIO is judged.
[[noreturn]] void FailIn(std::string_view what, const fs::path& path, const fs::path& folder);
[[noreturn]] void Fail(std::string_view what, const fs::path& file);
// Closes a descriptor after a failure, keeping the errno of the failure that is reported.
[[noreturn]] void CloseAndFail(int fd, std::string_view what, const fs::path& file);

// A pause before a stale handle is tried again, longer each time (10 ms, 20 ms, ... 1.3 s), so
// the client's cached view of the folder can expire. The file layer's only sleep.
void PauseBeforeTry(int attempt);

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
bool Replaced(int error);

int OpenFile(const fs::path& file, int flags, mode_t mode = 0);
// Closes a descriptor of a file that was written; a failed close can mean lost data.
void CloseWritten(int fd, const fs::path& file);
// Writes everything or nothing counts: the number of bytes written is in *written.
bool WriteAll(int fd, std::string_view bytes, size_t* written);
bool Flush(int fd);
// Flushes a folder's entries, so a rename in it survives a crash of the machine. File systems
// that cannot flush a folder say so with EINVAL (or EROFS); that is no failure.
bool FlushFolderEntries(int folderFd);
mode_t NewFileMode();
FileVersion VersionOf(const struct stat& st);
// The bytes from offset to the file's end, at most most of them.
std::string ReadFrom(int fd, const fs::path& file, int64_t offset, size_t most);

}  // namespace brim::file_calls
