#include "shared/activity_log.h"

#include <algorithm>
#include <optional>

#include "shared/cp437.h"
#include "shared/dates.h"
#include "shared/product.h"
#include "shared/text.h"

namespace brim {

namespace {

// The longest entry: a turned-down post's empty line and three lines of 80, with their line
// ends; a torn one is looked for within a few of them.
constexpr size_t kMostEntryBytes = 4 * (2 + 3 * 82);

// The lines an entry has after its empty line, told by the first byte of its first line; 0 for
// a line of no entry.
size_t EntryLines(char first) {
  switch (first) {
    case cp437::kLightDownRight:
      return 2;  // a post
    case cp437::kDoubleDownRight:
      return 3;  // a turned-down post
    case cp437::kLightHorizontal:
      return 1;  // a deletion
    default:
      return 0;
  }
}

// Where a torn entry at the end of a file's last bytes starts, if it ends in one. A fatal
// signal is taken between two pages of a write, so a door killed in the middle of its append
// can leave the beginning of an entry: the CR of its empty line, or its empty line and fewer
// lines of 80 than the entry has, the last one maybe cut short. Any other end is left alone:
// what a sysop added by hand is not ours to cut.
std::optional<size_t> TornEntryAt(std::string_view end) {
  if (end.ends_with("\r\n\r")) return end.size() - 1;
  const size_t found = end.rfind("\r\n\r\n");
  if (found == std::string_view::npos) return std::nullopt;
  const size_t start = found + 2;
  std::string_view rest = end.substr(start + 2);
  if (rest.empty()) return start;  // its empty line alone
  const size_t lines = EntryLines(rest.front());
  size_t whole = 0;
  for (size_t eol; (eol = rest.find("\r\n")) != std::string_view::npos; ++whole) {
    if (eol != 80) return std::nullopt;
    rest.remove_prefix(eol + 2);
  }
  const bool torn = whole < lines && rest.size() < 80 && (whole > 0 || !rest.empty());
  return torn ? std::optional<size_t>(start) : std::nullopt;
}

std::string LogDate(const Moment& now) {
  return PostDateShort(FileDate(now.date));
}

// "BRIMQUILL 1.O  14:03:22  Jan.O5.1996  ", the stamp every entry line 2 carries.
std::string Stamp(const Moment& now, EntryOrigin origin = EntryOrigin::kDoor) {
  const char* version = origin == EntryOrigin::kNetwork ? kNetworkVersionText : kVersionText;
  return std::string(kProductName) + " " + version + "  " + ClockTime(now) + "  " + LogDate(now) +
         "  ";
}

constexpr size_t kPosterWidth = 24;
constexpr size_t kTextWidth = 76;
constexpr size_t kLineWidth = 80;
constexpr size_t kLevelWidth = 14;  // the longest access level a drop file carries

// "Posted By: " and the poster, then the rule that ends at the corner in column 80.
std::string PosterPart(std::string_view poster, char rule, char corner) {
  std::string name = Left(poster, kPosterWidth);
  return "Posted By: " + name + " " + Repeat(rule, 25 - static_cast<int>(name.size())) + corner;
}

// The text line of a box: the text and blanks, so that the closing side stands in column 80.
std::string TextLine(char left, std::string_view text, char right) {
  std::string line = std::string(1, left) + " " + Left(text, kTextWidth) + " ";
  line.resize(kLineWidth - 1, ' ');
  return line + right;
}

// "  2400 Bps " with the speed's whole value right-aligned in six places.
std::string SpeedPart(double speed) {
  long long whole = std::clamp<long long>(WholeValue(speed), -99999, 999999);
  return RightAligned(IntegerText(whole), 6) + " Bps ";
}

std::string LevelPart(std::string_view accessLevel) {
  std::string level = ValueOf(accessLevel) == 0 ? "UNKNOWN" : Left(accessLevel, kLevelWidth);
  return "  Access Level: " + level + " ";
}

}  // namespace

std::string PostedEntry(const Moment& now, std::string_view poster, std::string_view text,
                        EntryOrigin origin) {
  std::string top = std::string(1, cp437::kLightDownRight) + Repeat(cp437::kLightHorizontal, 2) +
                    " " + Stamp(now, origin) +
                    PosterPart(poster, cp437::kLightHorizontal, cp437::kLightDownLeft);
  std::string bottom = TextLine(cp437::kLightUpRight, text, cp437::kLightUpLeft);
  return "\r\n" + top + "\r\n" + bottom + "\r\n";
}

std::string TurnedDownEntry(const Moment& now, std::string_view poster, std::string_view text,
                            const TurnedDownLine& line, EntryOrigin origin) {
  const char rule = cp437::kDoubleHorizontal;
  std::string top = std::string(1, cp437::kDoubleDownRight) + Repeat(rule, 2) + " " +
                    Stamp(now, origin) + PosterPart(poster, rule, cp437::kDoubleDownLeft);
  std::string middle = TextLine(cp437::kDoubleVertical, text, cp437::kDoubleVertical);
  std::string name = Upper(Left(line.category, 15));
  std::string mode = RightAligned("(" + Left(line.sessionMode, 6) + ")", 8);
  std::string level = LevelPart(line.accessLevel);
  std::string bottom = std::string(1, cp437::kDoubleUpRight) + Repeat(rule, 2) + " " + name + " " +
                       Repeat(rule, 15 - static_cast<int>(name.size())) + SpeedPart(line.speed) +
                       mode + level + Repeat(rule, 40 - static_cast<int>(level.size())) +
                       cp437::kDoubleUpLeft;
  return "\r\n" + top + "\r\n" + middle + "\r\n" + bottom + "\r\n";
}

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

void AppendEntry(const DirLock&, const WorkDir& dir, std::string_view fileName, const Moment& now,
                 std::string_view entry, Appended* at) {
  auto file = dir / fileName;
  FileVersion version = StatFile(file);
  std::string bytes(entry);
  if (!version.exists || version.size == 0) {
    bytes = FileHeaderLine(now) + "\r\n" + bytes;
  } else {
    // A door killed in the middle of its entry left it torn: the new one follows a whole one.
    const FileEnd end = ReadFileEnd(file, kMostEntryBytes);
    if (auto torn = TornEntryAt(end.bytes)) CutFileBack(file, end.offset + *torn);
  }
  AppendToFile(file, bytes, at);
}

void OnceEntry::Ensure(const DirLock& held, const WorkDir& dir, bool last) {
  if (at_) {
    const AppendFate fate = AppendFateOf(dir / fileName_, *at_);
    if (fate == AppendFate::kLast || (fate == AppendFate::kFollowed && !last)) return;
    TakeBack(held, dir);  // a torn part, or the entry that must move to the end
  }
  Appended at;
  try {
    AppendEntry(held, dir, fileName_, now_, entry_, &at);
  } catch (const FileError&) {
    // A failed append is cut back where it can be; where it could not, it may stand.
    if (at.placed) {
      try {
        if (AppendFateOf(dir / fileName_, at) != AppendFate::kAbsent) at_ = at;
      } catch (const FileError&) {
        at_ = at;  // out of reach: the next try looks again
      }
    }
    throw;
  }
  at_ = std::move(at);
}

void OnceEntry::TakeBack(const DirLock&, const WorkDir& dir) {
  if (!at_) return;
  TakeBackAppend(dir / fileName_, *at_);
  at_.reset();
}

void LogDeletion(const WorkDir& dir, const Moment& now) {
  DirLock lock(dir);
  AppendEntry(lock, dir, kLogFileName, now, DeletionEntry(now));
}

void LogPosted(const WorkDir& dir, const Moment& now, std::string_view poster,
               std::string_view text) {
  DirLock lock(dir);
  AppendEntry(lock, dir, kLogFileName, now, PostedEntry(now, poster, text));
}

void LogTurnedDown(const WorkDir& dir, std::string_view fileName, const Moment& now,
                   std::string_view poster, std::string_view text, const TurnedDownLine& line) {
  DirLock lock(dir);
  AppendEntry(lock, dir, fileName, now, TurnedDownEntry(now, poster, text, line));
}

}  // namespace brim
