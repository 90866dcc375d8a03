#pragma once
// Files the programs publish into a folder that another program serves (the web wall's folder
// under a web server). Each file is written under a temporary name beside it, flushed and
// renamed over the old one, so a reader sees the old file or the new one, never a part; a file
// whose bytes would not change is not written at all. The folder is not ours: a name there that
// is a symbolic link, or anything but a plain file, or a file without our mark, is left alone.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shared/files.h"

namespace brim {

struct PublishedFile {
  std::string_view name;  // a plain file name
  std::string bytes;
  std::string_view mark;  // what a file of ours holds in its first markWindow bytes
};

enum class PublishOutcome { kWritten, kUnchanged, kNotOurs };

struct PublishResult {
  std::string_view name;
  PublishOutcome outcome;
  std::string reason;  // for kNotOurs: why the file was left alone, naming it
};

// The folder's lock file: it stays, empty; the temporary files are ".NAME.brimquill-new".
constexpr const char* kPublishLockName = ".brimquill-publish.lock";

// Publishes the files in order under the folder's lock (a POSIX record lock, which holds
// between hosts that share the folder), first removing what a publication that was stopped
// part way left. A folder that cannot be opened, locked or written, or a file that cannot be
// written, is a FileError naming it (FolderOutage while its server is away); a file that is
// not ours is reported in its result, and the others are published still.
std::vector<PublishResult> PublishFiles(const std::filesystem::path& folder,
                                        const std::vector<PublishedFile>& files, size_t markWindow);

// The temporary name a file is written under.
std::string PublishTemporaryName(std::string_view name);

}  // namespace brim
