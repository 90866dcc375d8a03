/*
 * Judges a socket's folder and the user listening in it from ownership and mode bits. CheckFolder
 * reports the first rule broken as a text, and the owner it finds is what TrustedPeer takes as
 * folderOwner.
 */
#include "watch/socket_trust.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/console/console_place.h"

namespace brim {

namespace {

std::string User(uid_t uid) {
  return "user " + std::to_string(uid);
}

}  // namespace

FolderTrust CheckFolder(const std::string& folder, uid_t watcher) {
  FolderTrust trust;
  struct stat info {};
  // Unlike stat, lstat does not follow a symbolic link, so a link to a folder fails the S_ISDIR
  // test below.
  if (lstat(folder.c_str(), &info) != 0) {
    trust.doubt = "cannot read the folder " + folder + ": " + std::strerror(errno);
    return trust;
  }
  trust.owner = info.st_uid;
  const std::optional<uid_t> claimed = TmpFolderUid(folder);
  if (!S_ISDIR(info.st_mode)) {
    trust.doubt = folder + " is " + WhatIsAt(folder) + ", not a folder";
  } else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    trust.doubt = "the folder " + folder + " may be written by other users";
  } else if (claimed && info.st_uid != *claimed && info.st_uid != 0) {
    trust.doubt = "the folder " + folder + " belongs to " + User(info.st_uid) + ", not to " +
                  User(*claimed) + " as its name says";
  } else if (watcher != 0 && info.st_uid != watcher && info.st_uid != 0) {
    trust.doubt = "the folder " + folder + " belongs to " + User(info.st_uid) +
                  ", not to you or root: watch its doors as that user or as root";
  }
  return trust;
}

// With watcher 0 and folderOwner 1000, peers 0 and 1000 pass and 1001 does not.
bool TrustedPeer(uid_t peer, uid_t watcher, uid_t folderOwner) {
  return peer == 0 || peer == watcher || (watcher == 0 && peer == folderOwner);
}

}  // namespace brim
