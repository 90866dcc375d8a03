#pragma once
// The programs' patience with a folder out of reach (FolderOutage): an operation is tried again
// about once a second, through the program's own wait, for up to kOutagePatienceMs; after that
// the outage is a failure like any other.

#include <functional>

#include "shared/files.h"
#include "shared/moment.h"

namespace brim {

// How a program waits out an outage: its clock, its wait, and where it tells the sysop.
struct OutageWaits {
  std::function<MonoMs()> now;
  // Waits for the next try, about a second, through the program's own wait.
  std::function<void()> pause;
  // The first outage of the operation, and its end after so many milliseconds.
  std::function<void(const FolderOutage& first)> began;
  std::function<void(const FolderOutage& first, MonoMs outageMs)> ended;
};

// Runs operation(again) until it ends without FolderOutage; again is true for every try after
// the first, whose outcome the outage may have hidden. The outage is thrown on once
// kOutagePatienceMs have passed since the first one; any other failure at once.
void ThroughOutage(const std::function<void(bool again)>& operation, const OutageWaits& waits);

// "...: trying again for up to 30 s", the line for the first outage.
std::string OutageBeganLine(const FolderOutage& first);
// "the folder of ./BRIMQUIL.DAT is back after 7 s", the line for its end.
std::string OutageEndedLine(const FolderOutage& first, MonoMs outageMs);
// "Folder out of reach, trying again: BRIMQUIL.DAT: Transport endpoint is not connected", the
// sysop's screen's note while the program waits.
std::string OutageNoteText(const FolderOutage& first);

}  // namespace brim
