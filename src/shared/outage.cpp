/*
 * Repeats an operation while its folder is out of reach, and words the lines that tell the sysop
 * about it.
 */
#include "shared/outage.h"

#include <cstring>
#include <optional>

namespace brim {

void ThroughOutage(const std::function<void(bool again)>& operation, const OutageWaits& waits) {
  std::optional<FolderOutage> first;
  MonoMs since = 0;
  for (bool again = false;; again = true) {
    try {
      operation(again);
      // Silent when the first try worked.
      if (first) waits.ended(*first, waits.now() - since);
      return;
    } catch (const FolderOutage& outage) {
      const MonoMs now = waits.now();
      if (!first) {
        first = outage;
        since = now;
        waits.began(outage);
      }
      // Measured from the first outage, with the time the tries themselves take included; what is
      // thrown on is the latest outage, not the first.
      if (now - since >= kOutagePatienceMs) throw;
      waits.pause();
    }
  }
}

std::string OutageBeganLine(const FolderOutage& first) {
  return std::string(first.what()) + "; trying again for up to " +
         std::to_string(kOutagePatienceMs / 1000) + " s";
}

std::string OutageEndedLine(const FolderOutage& first, MonoMs outageMs) {
  // Rounded to the nearest second: 6500 ms reads as 7 s, 6499 ms as 6 s.
  return "the folder of " + first.File().string() + " is back after " +
         std::to_string((outageMs + 500) / 1000) + " s";
}

std::string OutageNoteText(const FolderOutage& first) {
  return "Folder out of reach, trying again: " + first.File().filename().string() + ": " +
         std::strerror(first.Error());
}

}  // namespace brim
