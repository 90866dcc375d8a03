#pragma once
// The sysop's files the door writes: the activity log "BRIMQUIL.LOG" and the sysop message
// file "BRIMQUIL.MSG". Each starts with a header line; every entry line after it is exactly
// 80 characters.

#include <string>

#include "platform/clock.h"
#include "shared/files.h"

namespace brim {

constexpr const char* kLogFileName = "BRIMQUIL.LOG";
constexpr const char* kMessageFileName = "BRIMQUIL.MSG";

// "File Created on 01-05-1996 at 14:03:22 by BRIMQUILL (version 1.O)"
std::string FileHeaderLine(const Moment& now);
// The lines of a deletion entry, each ended by CR LF, starting with its empty line.
std::string DeletionEntry(const Moment& now);

// Makes sure the log exists with its header: a missing or empty log is (re)created.
void EnsureActivityLog(const WorkDir& dir, const Moment& now);
void LogDeletion(const WorkDir& dir, const Moment& now);

}  // namespace brim
