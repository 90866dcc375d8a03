#include "utilities/note_files.h"

#include <cassert>

#include "utilities/store_edits.h"

namespace brim {

std::string NoteFileName(int digit) {
  assert(digit >= 0 && digit <= 9);
  return "BQNOTE-" + std::to_string(digit) + ".DOC";
}

std::optional<std::string> NoteRecord(const std::vector<std::string>& lines) {
  if (lines.size() < 3) return std::nullopt;
  return lines[0] + "~" + lines[1] + "~" + lines[2];
}

NoteOutcome ImportNoteFile(const WorkDir& dir, int digit, const std::function<void()>& beforeFold,
                           bool retried) {
  const std::filesystem::path file = dir / NoteFileName(digit);
  // One hold of the lock from the first look at the note to its removal, so utilities on two
  // hosts never fold the same note twice.
  DirLock lock(dir);
  const FileVersion version = StatFile(file);
  if (!version.exists) return NoteOutcome::Missing;
  if (version.size == 0) {  // an empty file counts as missing and is removed
    RemoveFile(file);
    return NoteOutcome::Missing;
  }
  std::optional<std::string> record = NoteRecord(ReadLines(file, 3, kNoteLineLimit));
  if (record) {
    beforeFold();
    PrependStoreLine(lock, dir, *record, retried);
  }
  RemoveFile(file);
  return record ? NoteOutcome::Imported : NoteOutcome::Dropped;
}

}  // namespace brim
