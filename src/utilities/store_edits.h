#pragma once
// The utilities' changes to the store "BRIMQUIL.DAT". Each one reads the file fresh under the
// directory's lock and changes only the lines the sysop named, so a post that a door saved in
// the meantime is kept. A store left without lines is removed. An edit tried again after an
// outage hid whether the try before took place (retried) looks for its own result first, so
// it is never made twice.

#include <string>
#include <vector>

#include "shared/files.h"

namespace brim {

// A store longer than this is refused rather than rewritten in part.
constexpr size_t kStoreEditLineLimit = 65536;

// The store's lines as they are now (empty lines included).
std::vector<std::string> ReadStoreLines(const WorkDir& dir);
// Puts a line before all others; retried, not when the store holds it already.
void PrependStoreLine(const WorkDir& dir, const std::string& line);
void PrependStoreLine(const DirLock& held, const WorkDir& dir, const std::string& line,
                      bool retried = false);
// Puts a line after all others; retried, not when the store holds it already.
void AppendStoreLine(const WorkDir& dir, const std::string& line, bool retried = false);
// When the store holds more than `keep` lines, keeps its newest `keep` records (empty lines
// are dropped and never count as one); true when it rewrote the file. Streams the file, so a
// store of any length can be cut.
bool KeepNewestStoreLines(const WorkDir& dir, size_t keep);
// Removes the line, looked for first at its old position, then anywhere. False when it is gone.
bool RemoveStoreLine(const WorkDir& dir, const std::string& line, size_t position);
// Replaces the line in its place; when it is gone, the replacement is added as the newest
// (retried: unless the store holds the replacement already).
void ReplaceStoreLine(const WorkDir& dir, const std::string& line, size_t position,
                      const std::string& replacement, bool retried = false);
// Removes each of the lines once; the store goes when nothing else is left.
void RemoveStoreLines(const WorkDir& dir, const std::vector<std::string>& lines);

}  // namespace brim
