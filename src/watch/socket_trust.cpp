#include "watch/socket_trust.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/console/console_place.h"

namespace brim {

namespace {

constexpr std::string_view kTmpName = "brimquil-";

std::string User(uid_t uid) {
  return "user " + std::to_string(uid);
}

// The uid a folder's name claims (brimquil-1000), or -1.
long long ClaimedUid(const std::string& folder) {
  const size_t slash = folder.rfind('/');
  const std::string_view name =
      std::string_view(folder).substr(slash == std::string::npos ? 0 : slash + 1);
  if (!name.starts_with(kTmpName)) return -1;
  const std::string_view digits = name.substr(kTmpName.size());
  unsigned long long uid = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), uid);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
      uid > static_cast<uid_t>(-1)) {
    return -1;
  }
  return static_cast<long long>(uid);
}

}  // namespace

FolderTrust CheckFolder(const std::string& folder, uid_t watcher) {
  FolderTrust trust;
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) {
    trust.doubt = "cannot read the folder " + folder + ": " + std::strerror(errno);
    return trust;
  }
  trust.owner = info.st_uid;
  const long long claimed = ClaimedUid(folder);
  if (!S_ISDIR(info.st_mode)) {
    trust.doubt = folder + " is " + WhatIsAt(folder) + ", not a folder";
  } else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    trust.doubt = "the folder " + folder + " may be written by other users";
  } else if (claimed >= 0 && info.st_uid != claimed && info.st_uid != 0) {
    trust.doubt = "the folder " + folder + " belongs to " + User(info.st_uid) + ", not to " +
                  User(static_cast<uid_t>(claimed)) + " as its name says";
  } else if (watcher != 0 && info.st_uid != watcher && info.st_uid != 0) {
    trust.doubt = "the folder " + folder + " belongs to " + User(info.st_uid) +
                  ", not to you or root: watch its doors as that user or as root";
  }
  return trust;
}

bool TrustedPeer(uid_t peer, uid_t watcher, uid_t folderOwner) {
  return peer == 0 || peer == watcher || (watcher == 0 && peer == folderOwner);
}

}  // namespace brim
