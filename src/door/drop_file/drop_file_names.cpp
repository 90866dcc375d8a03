// The drop file's names: the search list, case-blind matching and the node in a name.

#include "door/drop_file/drop_file_names.h"

#include <algorithm>
#include <cctype>

#include "shared/files.h"
#include "shared/text.h"

namespace brim {

namespace fs = std::filesystem;

namespace {

// A folder of thousands of files is looked through for this many likely names at most.
constexpr size_t kMostListed = 512;
constexpr const char* kDoor32Name = "DOOR32.SYS";
constexpr int kLastTwoDigitNode = 32;

// Expects a name already in upper case. Twelve is the length of DORINFO1.DEF; the extension is not
// looked at here, as NamesMatching later compares the whole name.
bool Likely(const std::string& upper) {
  return (upper.size() == 12 && upper.starts_with("DORINF")) || upper == kDoor32Name;
}

}  // namespace

const std::vector<std::string>& DropFileCandidates() {
  // Built on the first call and shared by later ones, so the returned reference stays valid.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    // The order is the priority: FindDropFile stops at the first usable file, so DORINFO1.DEF wins
    // over DORINF10.DEF, and DOOR32.SYS is taken only when no DORINFO serves.
    for (char digit = '0'; digit <= '9'; ++digit) {
      list.push_back(std::string("DORINFO") + digit + ".DEF");
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      list.push_back(std::string("DORINFO") + letter + ".DEF");
    }
    for (int node = 10; node <= kLastTwoDigitNode; ++node) {
      list.push_back("DORINF" + std::to_string(node) + ".DEF");
    }
    list.push_back(kDoor32Name);
    return list;
  }();
  return names;
}

std::vector<std::string> DropFileNamesIn(const fs::path& folder) {
  std::vector<FolderEntry> entries;
  try {
    entries = ListFolder(
        folder, [](const std::string& name) { return Likely(Upper(name)); }, kMostListed);
  } catch (const FolderOutage&) {
    // Passed on ahead of the FileError handler, so that an outage is not answered with the
    // candidate list and the caller can wait for the folder.
    throw;
  } catch (const FileError&) {
    return DropFileCandidates();
  }
  std::vector<std::string> names;
  for (FolderEntry& entry : entries) names.push_back(std::move(entry.name));
  // A folder is listed in no fixed order; sorting makes the choice between names that differ only
  // in case the same on each run.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> NamesMatching(std::string_view candidate,
                                       const std::vector<std::string>& names) {
  std::vector<std::string> matching;
  for (const std::string& name : names) {
    // Only the name is raised to upper case, so the candidate must come in upper case or nothing
    // matches.
    if (Upper(name) != candidate) continue;
    if (name == candidate) {
      matching.insert(matching.begin(), name);
    } else {
      matching.push_back(name);
    }
  }
  return matching;
}

bool IsDoor32Name(const fs::path& file) {
  return Upper(file.filename().string()) == kDoor32Name;
}

int NodeOfDropFileName(const fs::path& file) {
  const std::string name = Upper(file.filename().string());
  // The length test also keeps the reads of name[6] and name[7] in range.
  if (name.size() != 12 || !name.starts_with("DORINF") || !name.ends_with(".DEF")) return 0;
  const char seventh = name[6], eighth = name[7];
  if (!std::isalnum(static_cast<unsigned char>(eighth))) return 0;
  // The seventh character here is the letter O of DORINFO, not a zero; a digit in its place means
  // a two-digit node.
  if (seventh == 'O') {
    if (eighth == '0') return 10;
    if (std::isdigit(static_cast<unsigned char>(eighth))) return eighth - '0';
    // The name is in upper case and digits have returned above, so a letter is left: C gives 12, Z
    // gives 35.
    return 10 + (eighth - 'A');
  }
  if (!std::isdigit(static_cast<unsigned char>(seventh)) ||
      !std::isdigit(static_cast<unsigned char>(eighth))) {
    return 0;
  }
  // DORINF07.DEF gives 7 and DORINF00.DEF gives 0, the same as no node. DORINF45.DEF gives 45,
  // though the folder search stops at 32.
  return (seventh - '0') * 10 + (eighth - '0');
}

}  // namespace brim
