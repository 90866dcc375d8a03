#pragma once
// Landlock: the process gives up the file system but for the folders and files it names, and
// TCP bind and connect. Best effort, as the kernel's documentation asks: the rights a kernel's
// Landlock ABI knows are restricted, rights of later ABIs stay open, and a kernel without
// Landlock (before 5.13, or not enabled at boot) restricts nothing.

#include <cstdint>
#include <string>
#include <vector>

namespace brim {

// The access a grant gives beneath its path.
enum class Grant {
  kReadWrite,  // a folder whose files are read, written, made, replaced and removed
  kRemove,     // a folder whose entries may be removed, nothing more
  kRead,       // a file or folder that is read
};

struct LandlockPath {
  std::string path;
  Grant grant;
  bool required;  // false: a path that is missing on this host is left out
};

struct LandlockResult {
  bool applied = false;
  std::string why;  // when not applied: the reason, for one line
};

// The running kernel's Landlock ABI, 0 when it has none; why says so.
int LandlockAbi(std::string* why = nullptr);

// Restricts this thread and its future children to paths. Nothing is restricted when a required
// path cannot be granted (the program would fail on it) or the kernel lacks Landlock.
LandlockResult RestrictToPaths(const std::vector<LandlockPath>& paths);

}  // namespace brim
