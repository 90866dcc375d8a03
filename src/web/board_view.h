#pragma once
// The board as a caller sees it in the door, as plain values: the Topic, and the records the
// board lists, in its order (oldest first), with the names and dates it shows. Pure: the
// command reads the store's usable lines and the configuration and hands them in.

#include <array>
#include <span>
#include <string>
#include <vector>

#include "shared/config_file.h"

namespace brim::web {

struct WebPost {
  std::string poster;    // as the board shows it; empty when the board hides the names
  std::string fileDate;  // mm-dd-yyyy, as stored
  std::string text;
  // "urn:uuid:...": the same for the same record on every run and every host, and for two
  // records alike, the same for the first, second, ... of them.
  std::string id;
};

struct WebBoard {
  std::string topic;
  bool hiddenNames = false;
  std::array<int, 4> lineColors = ConfigSettings::kDefaultLineColors;
  std::vector<WebPost> posts;
};

// usableLines: the store's lines as AutoMessageStore::LoadBoardLines reads them. A line the
// board would drop (ParseBoardRecord) is skipped; the store is not changed.
WebBoard ViewOfBoard(std::span<const std::string> usableLines, const ConfigSettings& config,
                     int currentYear);

// The date of a stored mm-dd-yyyy as yyyy-mm-dd, for machines (a day past the month's end is
// its last day); the board has checked the month and the day.
std::string MachineDate(std::string_view fileDate);

// A name-based id: a UUID (version 8, RFC 9562) from a 128-bit hash of the bytes.
std::string UuidUrn(std::string_view bytes);

}  // namespace brim::web
