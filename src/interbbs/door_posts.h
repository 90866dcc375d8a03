#pragma once
// The posts callers saved with the door, as the activity log records them: the light boxes
// whose stamp carries the door's version ("BRIMQUILL 1.O"). Posts that came in through the
// network carry "BRIMQUILL NET" and are not the door's.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace brim::ftn {

struct DoorPost {
  std::string poster;  // as the log has it, at most 24 characters
  std::string text;
  Moment at;  // date and time of the entry
  bool operator==(const DoorPost&) const = default;
};

// The post a log entry's two lines (the top of the box and its text) hold, if they are one.
std::optional<DoorPost> ReadDoorPost(std::string_view top, std::string_view text);

// Where the last scan stopped: the log's header line (a new log has another) and the number of
// its lines read.
struct LogMark {
  std::string header;
  size_t lines = 0;
  bool operator==(const LogMark&) const = default;
};

struct LogReading {
  std::vector<DoorPost> posts;
  LogMark end;  // the mark after the last line read
};

// The mark at the log's end, as it stands now.
LogMark LogEnd(const std::filesystem::path& log);
// The door's posts after the mark, at most limit; a log with another header, or shorter than
// the mark, is read from its start.
LogReading ReadDoorPosts(const std::filesystem::path& log, const LogMark& from, size_t limit);

}  // namespace brim::ftn
