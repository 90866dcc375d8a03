/*
 * Picks the folder for console sockets, builds and parses their names, and tells live sockets from
 * abandoned ones. MakeRuntimeFolder creates and checks a folder, while RuntimeFoldersToSearch only
 * lists candidates; BRIMQUIL_RUNTIME_DIR, when not empty, replaces the default folders in both.
 * ClearStaleSockets relies on StaleSocket, which cannot tell a socket bound but not yet listening
 * from a dead one, so clearing and placing belong under one PlacementHold on the same folder.
 */
#include "platform/console/console_place.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace brim {

namespace {

constexpr const char* kRunFolder = "/run/brimquil";
constexpr std::string_view kTmpPrefix = "brimquil-";

// Any user may make folders of that name in /tmp: root's search reads no more than these.
constexpr size_t kMostTmpFolders = 1024;

// A placement takes microseconds; a hold not had in this long belongs to a stopped door.
constexpr int kHoldTries = 50;
// 50 tries with 10 ms between them make a wait of about half a second.
constexpr int kHoldPauseMs = 10;

std::string TmpFolder() {
  return "/tmp/" + std::string(kTmpPrefix) + std::to_string(geteuid());
}

// The number a text is made of, digits only, without a leading zero; nullopt otherwise.
std::optional<int> Number(std::string_view text) {
  // Nine digits fit an int without overflow. Refusing a leading zero leaves each number one
  // spelling, so node01.sock is no name for node 1; a bare 0 passes here and is refused by
  // ParseSocketName.
  if (text.empty() || text.size() > 9 || (text[0] == '0' && text.size() > 1)) return std::nullopt;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Every /tmp/brimquil-<uid>, by uid: the folders of doors run as any user.
std::vector<std::string> EveryTmpFolder() {
  std::vector<std::pair<uid_t, std::string>> found;
  if (DIR* dir = opendir("/tmp")) {
    while (const dirent* entry = readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (auto uid = TmpFolderUid(name)) found.emplace_back(*uid, "/tmp/" + std::string(name));
      if (found.size() >= kMostTmpFolders) break;
    }
    closedir(dir);
  }
  // Sorted by the number, so uid 999 comes before 1000, which sorting by name would reverse.
  std::sort(found.begin(), found.end());
  std::vector<std::string> folders;
  for (auto& [uid, folder] : found) folders.push_back(std::move(folder));
  return folders;
}

// A folder this user may keep a socket in: made 0700 when missing; an existing one must be a
// real folder of this user that nobody else may write to.
bool UsableFolder(const std::string& path, std::string& why) {
  // An existing folder is no error here, but it must pass the checks below. Only the last part of
  // the path is made; its parent must exist.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    why = "cannot make " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  // lstat does not follow a symbolic link, so a link to a folder is refused as not being one.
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
  // Placing a socket needs both write and search permission; this also catches a file system
  // mounted read-only.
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
    // A chosen folder that cannot be used is a failure, with no fall back to the defaults, where a
    // watcher with the same setting would not look.
    return std::nullopt;
  }
  // Failing here is ordinary for a user without rights in /run, so only the reason for the /tmp
  // folder is reported.
  std::string ignored;
  if (UsableFolder(kRunFolder, ignored)) return std::string(kRunFolder);
  if (UsableFolder(TmpFolder(), why)) return TmpFolder();
  return std::nullopt;
}

std::vector<std::string> RuntimeFoldersToSearch() {
  if (const char* chosen = std::getenv("BRIMQUIL_RUNTIME_DIR"); chosen && *chosen) {
    return {chosen};
  }
  if (geteuid() != 0) return {kRunFolder, TmpFolder()};
  std::vector<std::string> folders{kRunFolder};
  for (std::string& folder : EveryTmpFolder()) folders.push_back(std::move(folder));
  return folders;
}

std::string RuntimeFoldersText() {
  if (const char* chosen = std::getenv("BRIMQUIL_RUNTIME_DIR"); chosen && *chosen) return chosen;
  if (geteuid() == 0) return std::string(kRunFolder) + " and every user's /tmp/brimquil-<uid>";
  return std::string(kRunFolder) + " and " + TmpFolder();
}

std::optional<uid_t> TmpFolderUid(std::string_view folder) {
  const size_t slash = folder.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? folder : folder.substr(slash + 1);
  if (!name.starts_with(kTmpPrefix)) return std::nullopt;
  const std::string_view digits = name.substr(kTmpPrefix.size());
  uid_t uid = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), uid);
  // The whole rest of the name must be a number that fits uid_t; brimquil-12x is refused although
  // 12 was read.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return uid;
}

std::string NodeSocketName(int node) {
  return "node" + std::to_string(node) + ".sock";
}

std::string SocketNameBeside(const std::string& path, int pid) {
  // With pid 812, node3.sock becomes node3-812.sock, which ParseSocketName reads back; a path
  // without the ending just gets -812 added.
  const std::string suffix = ".sock";
  const std::string tag = "-" + std::to_string(pid);
  if (path.size() > suffix.size() && path.ends_with(suffix)) {
    return path.substr(0, path.size() - suffix.size()) + tag + suffix;
  }
  return path + tag;
}

std::optional<SocketName> ParseSocketName(std::string_view name) {
  constexpr std::string_view kHead = "node", kTail = ".sock";
  if (!name.starts_with(kHead) || !name.ends_with(kTail)) return std::nullopt;
  // The length cannot go below zero: head and tail share no characters, so a name with both has at
  // least nine. node3-812.sock leaves 3-812, and node.sock leaves an empty text, which Number
  // refuses.
  std::string_view middle = name.substr(kHead.size(), name.size() - kHead.size() - kTail.size());
  SocketName parsed;
  const size_t dash = middle.find('-');
  auto node = Number(middle.substr(0, dash));
  if (!node || *node < 1 || *node > 65535) return std::nullopt;
  parsed.node = *node;
  if (dash != std::string_view::npos) {
    auto pid = Number(middle.substr(dash + 1));
    if (!pid || *pid < 1) return std::nullopt;
    parsed.pid = *pid;
  }
  return parsed;
}

bool SocketAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // A path that fills sun_path is refused, which keeps one byte for the closing zero that the
  // clearing above has put there.
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string WhatIsAt(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return "";
  switch (info.st_mode & S_IFMT) {
    case S_IFSOCK:
      return "a socket";
    case S_IFREG:
      return "a regular file";
    case S_IFLNK:
      return "a symbolic link";
    case S_IFDIR:
      return "a folder";
    case S_IFIFO:
      return "a named pipe";
    default:
      return "a device";
  }
}

bool StaleSocket(const std::string& path) {
  struct stat info {};
  sockaddr_un address;
  if (lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || !SocketAddress(path, address)) {
    return false;
  }
  // Not blocking: a live door whose queue of connections is full must not hold this one up.
  int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  // Only a refused connection proves that nobody listens. Other errors, such as a full queue,
  // count as alive, because a wrong "stale" would cost a running door its socket.
  bool refused = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
                 errno == ECONNREFUSED;
  close(probe);
  return refused;
}

// The lock is put on the folder itself, so no lock file is left behind. It is tried without
// blocking, with pauses, to keep the wait bounded.
PlacementHold::PlacementHold(const std::string& folder)
    : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) return;
  for (int tries = 0; tries < kHoldTries; ++tries) {
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    poll(nullptr, 0, kHoldPauseMs);
  }
  close(fd_);
  // The object now stands without a hold, and the destructor has nothing to close.
  fd_ = -1;
}

PlacementHold::~PlacementHold() {
  if (fd_ >= 0) close(fd_);  // closing lets the hold go
}

void ClearStaleSockets(const std::string& folder, int node) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (const dirent* entry = readdir(dir)) {
    const auto name = ParseSocketName(entry->d_name);
    if (!name || name->node != node) continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat info {};
    // The owner is checked before the connection is tried, so another user's socket is neither
    // contacted nor removed, even by root.
    if (lstat(path.c_str(), &info) == 0 && info.st_uid == geteuid() && StaleSocket(path)) {
      stale.push_back(path);
    }
  }
  closedir(dir);
  // Removed only after the listing is closed, since removing entries during readdir leaves open
  // what it still returns.
  for (const std::string& path : stale) unlink(path.c_str());
}

}  // namespace brim
