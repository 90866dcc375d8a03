/*
 * Tests the folder and then the files written in place with access(2), and reports the first
 * refusal with the system's reason.
 */
#include "shared/write_access.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shared/activity_log.h"

namespace brim {

namespace {

std::string Refused(const char* what, const std::filesystem::path& path) {
  return std::string("cannot write ") + what + AbsolutePath(path) + ": " + std::strerror(errno);
}

}  // namespace

std::string WriteProblem(const WorkDir& dir) {
  if (access(dir.Root().c_str(), W_OK | X_OK) != 0) return Refused("the folder ", dir.Root());
  for (const char* name : {kLockFileName, kLogFileName, kMessageFileName}) {
    const std::filesystem::path file = dir / name;
    // A file that does not exist yet is no problem, since the folder has just proved able to take
    // new ones.
    if (access(file.c_str(), F_OK) == 0 && access(file.c_str(), W_OK) != 0) {
      return Refused("", file);
    }
  }
  return "";
}

}  // namespace brim
