#pragma once
// The sysop's files the door writes: the activity log "BRIMQUIL.LOG" and the sysop message
// file "BRIMQUIL.MSG". Each starts with a header line; every entry line after it is exactly
// 80 characters.

#include <optional>
#include <string>
#include <string_view>

#include "shared/files.h"
#include "shared/moment.h"

namespace brim {

constexpr const char* kLogFileName = "BRIMQUIL.LOG";
constexpr const char* kMessageFileName = "BRIMQUIL.MSG";

// "File Created on 01-05-1996 at 14:03:22 by BRIMQUILL (version 1.O)"
std::string FileHeaderLine(const Moment& now);
// The lines of a deletion entry, each ended by CR LF, starting with its empty line.
std::string DeletionEntry(const Moment& now);

// What the last line of a turned-down entry tells about the caller's line.
struct TurnedDownLine {
  std::string category;     // the category's name, as the filter names it
  double speed = 0;         // the port speed's value
  std::string sessionMode;  // "LOCAL" or "REMOTE"
  std::string accessLevel;  // as the drop file gave it; a value of 0 is shown as UNKNOWN
};

// Who made an entry: a caller at the door, or another board through InterBBS. A network
// entry's stamp carries "NET" in place of the version ("BRIMQUILL NET"), same width, so the
// log reads as before and a post that came in is never sent out again.
enum class EntryOrigin { kDoor, kNetwork };
constexpr const char* kNetworkVersionText = "NET";

// The poster is cut to 24 characters and the text to 76, so that every line is 80 wide.
// A saved AutoMessage, boxed in light lines, starting with its empty line.
std::string PostedEntry(const Moment& now, std::string_view poster, std::string_view text,
                        EntryOrigin origin = EntryOrigin::kDoor);
// A post the filter refused, boxed in double lines, starting with its empty line.
std::string TurnedDownEntry(const Moment& now, std::string_view poster, std::string_view text,
                            const TurnedDownLine& line, EntryOrigin origin = EntryOrigin::kDoor);

// Makes sure the log exists with its header: a missing or empty log is (re)created.
void EnsureActivityLog(const WorkDir& dir, const Moment& now);
// Appends an entry to the log or the message file under a lock the caller holds; a missing or
// empty file gets its header line first, in the same write. `at` gets where it went.
void AppendEntry(const DirLock& held, const WorkDir& dir, std::string_view fileName,
                 const Moment& now, std::string_view entry, Appended* at = nullptr);

// An entry that stands in its file once, however often a try to write it is repeated after a
// failure whose outcome an outage hid: each try first looks at what the one before left.
class OnceEntry {
 public:
  OnceEntry(std::string fileName, const Moment& now, std::string entry)
      : fileName_(std::move(fileName)), now_(now), entry_(std::move(entry)) {}
  // Under the lock: afterwards the entry stands once in the file. With last, it stands as the
  // file's last entry: one that an earlier try left with others after it is moved to the end.
  void Ensure(const DirLock& held, const WorkDir& dir, bool last);
  // Under the lock: afterwards the entry does not stand.
  void TakeBack(const DirLock& held, const WorkDir& dir);
  // A try wrote the entry, or may have, and it was not taken back since.
  bool MayStand() const { return at_.has_value(); }

 private:
  std::string fileName_;
  Moment now_;
  std::string entry_;
  std::optional<Appended> at_;
};
void LogDeletion(const WorkDir& dir, const Moment& now);
void LogPosted(const WorkDir& dir, const Moment& now, std::string_view poster,
               std::string_view text);
// Appends a turned-down entry to the log or the message file; a missing or empty file gets
// its header line first, in the same write.
void LogTurnedDown(const WorkDir& dir, std::string_view fileName, const Moment& now,
                   std::string_view poster, std::string_view text, const TurnedDownLine& line);

}  // namespace brim
