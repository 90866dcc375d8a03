/*
 * Edits the store, a text file with one record per line, oldest first. An edit takes the folder
 * lock, reads the lines, changes them in memory and rewrites the file, holding the lock throughout
 * so that no other host's change is lost in between. Records are found by their text, with a
 * position only as a hint, because the file may have changed since the caller read it. The retried
 * flag covers a try whose outcome an outage hid: the edit first checks whether its line is already
 * there.
 */
#include "utilities/store_edits.h"

#include <algorithm>
#include <deque>
#include <optional>

#include "shared/store.h"

namespace brim {

namespace {

std::filesystem::path StoreFile(const WorkDir& dir) {
  return dir / kStoreFileName;
}

// Throws when the store exceeds the line limit, because writing back a partial list would drop the
// rest. Exactly the limit still passes. The caller must hold the lock.
std::vector<std::string> ReadAll(const WorkDir& dir) {
  std::vector<std::string> lines;
  bool tooLong = false;
  RedoWhenStale([&] {
    // The read may be run again, so each run starts from nothing or lines would appear twice.
    lines.clear();
    tooLong = false;
    ForEachLine(StoreFile(dir), kMaxLineBytes, [&](std::string& line) {
      if (lines.size() == kStoreEditLineLimit) {
        tooLong = true;
        return false;
      }
      lines.push_back(std::move(line));
      return true;
    });
  });
  if (tooLong) throw FileError(std::string(kStoreFileName) + " holds too many lines to change");
  return lines;
}

void WriteAll(const WorkDir& dir, const std::vector<std::string>& lines) {
  RewriteFile(StoreFile(dir), JoinLines(lines));
}

// Tries the remembered position first, which picks the right one among equal lines. If earlier
// lines have gone, say two, a record remembered at 5 is found at 3 by the search.
std::optional<size_t> Locate(const std::vector<std::string>& lines, const std::string& line,
                             size_t position) {
  if (position < lines.size() && lines[position] == line) return position;
  auto found = std::find(lines.begin(), lines.end(), line);
  if (found == lines.end()) return std::nullopt;
  return static_cast<size_t>(found - lines.begin());
}

bool Holds(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

std::vector<std::string> ReadStoreLines(const WorkDir& dir) {
  DirLock lock(dir);
  return ReadAll(dir);
}

void PrependStoreLine(const WorkDir& dir, const std::string& line) {
  DirLock lock(dir);
  PrependStoreLine(lock, dir, line);
}

// The lock parameter makes the caller hold the lock already; ImportNoteFile needs this to cover
// the note's removal as well.
void PrependStoreLine(const DirLock&, const WorkDir& dir, const std::string& line, bool retried) {
  std::vector<std::string> lines = ReadAll(dir);
  if (retried && Holds(lines, line)) return;
  lines.insert(lines.begin(), line);
  WriteAll(dir, lines);
}

void AppendStoreLine(const WorkDir& dir, const std::string& line, bool retried) {
  DirLock lock(dir);
  std::vector<std::string> lines = ReadAll(dir);
  // Checked only on a retry, so a first try may add a line equal to an existing one.
  if (retried && Holds(lines, line)) return;
  lines.push_back(line);
  WriteAll(dir, lines);
}

// Holds at most one record more than it keeps, so the line limit of the other edits does not
// apply. Returns whether the file was rewritten.
bool KeepNewestStoreLines(const WorkDir& dir, size_t keep) {
  DirLock lock(dir);
  std::deque<std::string> newest;  // records only: an empty line never pushes one out
  size_t count = 0;
  RedoWhenStale([&] {
    newest.clear();
    count = 0;
    ForEachLine(StoreFile(dir), kMaxLineBytes, [&](std::string& line) {
      ++count;
      if (line.empty()) return true;
      newest.push_back(std::move(line));
      if (newest.size() > keep) newest.pop_front();
      return true;
    });
  });
  // The count includes empty lines. With keep at 3, three records and two empty lines make 5, so
  // the file is rewritten without the empty ones and no record is lost.
  if (count <= keep) return false;
  WriteAll(dir, std::vector<std::string>(std::make_move_iterator(newest.begin()),
                                         std::make_move_iterator(newest.end())));
  return true;
}

// Returns false and leaves the file alone when the record is already gone.
bool RemoveStoreLine(const WorkDir& dir, const std::string& line, size_t position) {
  DirLock lock(dir);
  std::vector<std::string> lines = ReadAll(dir);
  std::optional<size_t> at = Locate(lines, line, position);
  if (!at) return false;
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*at));
  WriteAll(dir, lines);
  return true;
}

// If the old record has vanished, the replacement is added at the end as the newest, unless a
// retry finds it already stored.
void ReplaceStoreLine(const WorkDir& dir, const std::string& line, size_t position,
                      const std::string& replacement, bool retried) {
  DirLock lock(dir);
  std::vector<std::string> lines = ReadAll(dir);
  std::optional<size_t> at = Locate(lines, line, position);
  if (at) {
    lines[*at] = replacement;
  } else if (retried && Holds(lines, replacement)) {
    return;
  } else {
    lines.push_back(replacement);
  }
  WriteAll(dir, lines);
}

// Removes one copy for each entry, so a text listed twice takes out two equal lines, and entries
// not found are passed over.
void RemoveStoreLines(const WorkDir& dir, const std::vector<std::string>& gone) {
  DirLock lock(dir);
  std::vector<std::string> lines = ReadAll(dir);
  for (const std::string& line : gone) {
    auto found = std::find(lines.begin(), lines.end(), line);
    if (found != lines.end()) lines.erase(found);
  }
  std::erase_if(lines, [](const std::string& line) { return line.empty(); });
  WriteAll(dir, lines);
}

}  // namespace brim
