#include "platform/console/console_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace brim {

namespace {

constexpr const char* kRunFolder = "/run/brimquil";

std::string TmpFolder() {
  return "/tmp/brimquil-" + std::to_string(geteuid());
}

// A folder this user may keep a socket in: made 0700 when missing; an existing one must be a
// real folder of this user that nobody else may write to.
bool UsableFolder(const std::string& path, std::string& why) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    why = "cannot make " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    why = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    why = path + " is not a folder";
    return false;
  }
  if (info.st_uid != geteuid()) {
    why = path + " belongs to another user";
    return false;
  }
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    why = path + " may be written by other users";
    return false;
  }
  if (access(path.c_str(), W_OK | X_OK) != 0) {
    why = "cannot write in " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> MakeRuntimeFolder(std::string& why) {
  if (const char* chosen = std::getenv("BRIMQUIL_RUNTIME_DIR"); chosen && *chosen) {
    if (UsableFolder(chosen, why)) return std::string(chosen);
    return std::nullopt;
  }
  std::string ignored;
  if (UsableFolder(kRunFolder, ignored)) return std::string(kRunFolder);
  if (UsableFolder(TmpFolder(), why)) return TmpFolder();
  return std::nullopt;
}

std::vector<std::string> RuntimeFoldersToSearch() {
  if (const char* chosen = std::getenv("BRIMQUIL_RUNTIME_DIR"); chosen && *chosen) {
    return {chosen};
  }
  return {kRunFolder, TmpFolder()};
}

std::string NodeSocketName(int node) {
  return "node" + std::to_string(node) + ".sock";
}

std::string SocketNameBeside(const std::string& path, int pid) {
  const std::string suffix = ".sock";
  const std::string tag = "-" + std::to_string(pid);
  if (path.size() > suffix.size() && path.ends_with(suffix)) {
    return path.substr(0, path.size() - suffix.size()) + tag + suffix;
  }
  return path + tag;
}

}  // namespace brim
