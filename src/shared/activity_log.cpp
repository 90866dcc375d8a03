#include "shared/activity_log.h"

#include "shared/cp437.h"
#include "shared/dates.h"
#include "shared/product.h"
#include "shared/text.h"

namespace brim {

namespace {

std::string LogDate(const Moment& now) {
  return PostDateShort(FileDate(now.date));
}

// "BRIMQUILL 1.O  14:03:22  Jan.O5.1996  ", the stamp every entry line 2 carries.
std::string Stamp(const Moment& now) {
  return std::string(kProductName) + " " + kVersionText + "  " + ClockTime(now) + "  " +
         LogDate(now) + "  ";
}

}  // namespace

std::string FileHeaderLine(const Moment& now) {
  return "File Created on " + FileDate(now.date) + " at " + ClockTime(now) + " by " + kProductName +
         " (version " + kVersionText + ")";
}

std::string DeletionEntry(const Moment& now) {
  std::string rule = Repeat(cp437::kLightHorizontal, 3);
  return "\r\n" + rule + " " + Stamp(now) + rule + " Deleted Posted AutoMessage(s)! " + rule +
         "\r\n";
}

void EnsureActivityLog(const WorkDir& dir, const Moment& now) {
  DirLock lock(dir);
  auto file = dir / kLogFileName;
  FileVersion version = StatFile(file);
  if (version.exists && version.size > 0) return;
  RewriteFile(file, FileHeaderLine(now) + "\r\n");
}

void LogDeletion(const WorkDir& dir, const Moment& now) {
  DirLock lock(dir);
  AppendToFile(dir / kLogFileName, DeletionEntry(now));
}

}  // namespace brim
