#pragma once
// The posts callers saved with the door, as the activity log records them: the light boxes
// whose stamp carries the door's version ("BRIMQUILL 1.O"). Posts that came in through the
// network carry "BRIMQUILL NET" and are not the door's.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/moment.h"

namespace brim::ftn {

struct DoorPost {
  std::string poster;  // as the log has it, at most 24 characters
  std::string text;
  Moment at;  // date and time of the entry
  bool operator==(const DoorPost&) const = default;
};

// The post a log entry's two lines (the top of the box and its text) hold, if they are one.
std::optional<DoorPost> ReadDoorPost(std::string_view top, std::string_view text);
// What tells a post from every other: its stamp, its poster and its text.
std::string PostKey(const DoorPost& post);

// The lines before a mark whose posts the mark knows, at most, and the most posts it knows
// (an entry takes three lines).
constexpr size_t kRecentLines = 300;
constexpr size_t kMostRecent = kRecentLines / 3;

// Where the last scan stopped: the log's header line (a new log has another) and the number of
// its lines read; and the keys of the door's posts in the last lines it read (covered of them,
// at most kRecentLines). A door that tried a save again after an outage may since have moved
// its entry from there to the log's end, or cut it back, which moves the entries after it up:
// those lines are read again, and a post they held is not new.
struct LogMark {
  std::string header;
  size_t lines = 0;
  size_t covered = 0;
  std::vector<std::string> recent;
  bool operator==(const LogMark&) const = default;
};

struct LogReading {
  std::vector<DoorPost> posts;  // new: not known to the mark
  LogMark end;                  // the mark after the last line read
};

// The mark at the log's end, as it stands now.
LogMark LogEnd(const std::filesystem::path& log);
// The door's posts after the mark and in the lines it covers that it does not know, at most
// limit. A log with another header is read from its start; one shorter than the mark (cut back)
// from the lines the mark covers before its end.
LogReading ReadDoorPosts(const std::filesystem::path& log, const LogMark& from, size_t limit);

}  // namespace brim::ftn
