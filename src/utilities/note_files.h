#pragma once
// Note files "BQNOTE-0.DOC" to "BQNOTE-9.DOC": a poster, a date and a message on three lines,
// which the utilities fold into the store as its oldest record and then delete.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shared/files.h"

namespace brim {

// Each of the three lines is cut to this; the rest of a note is never read.
constexpr size_t kNoteLineLimit = 255;

std::string NoteFileName(int digit);
// The store line a note makes: its first three lines joined by "~"; nothing with fewer.
std::optional<std::string> NoteRecord(const std::vector<std::string>& lines);

enum class NoteOutcome { Missing, Dropped, Imported };
// Folds note `digit` into the store and removes the note file. beforeFold runs just before a
// record is added; a note of fewer than three lines is removed without adding anything. The
// note file goes only once its record is safely in the store. Retried after an outage hid the
// outcome of the try before, a record the store holds already is not added again.
NoteOutcome ImportNoteFile(const WorkDir& dir, int digit, const std::function<void()>& beforeFold,
                           bool retried = false);

}  // namespace brim
