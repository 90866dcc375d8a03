#pragma once
// The names a BBS gives its drop file in the door's folder, and the node a name tells.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brim {

// The names the folder search tries, in order: DORINFO0.DEF to DORINFO9.DEF, DORINFOA.DEF to
// DORINFOZ.DEF (the hex and letter suffixes of nodes past 9), DORINF10.DEF to DORINF32.DEF,
// then DOOR32.SYS. Each is found whatever the case of its letters.
const std::vector<std::string>& DropFileCandidates();

// What the folder holds that could be a drop file: names of candidate length that begin like
// one, at most a few hundred of them. When the folder cannot be listed, the candidates
// themselves, so each is still tried by its own name; a folder out of reach is FolderOutage.
std::vector<std::string> DropFileNamesIn(const std::filesystem::path& folder);

// The names that are the candidate in some case: the candidate itself first, then the others
// in sorted order.
std::vector<std::string> NamesMatching(std::string_view candidate,
                                       const std::vector<std::string>& names);

// True for DOOR32.SYS in any case, with or without a folder before it.
bool IsDoor32Name(const std::filesystem::path& file);

// The node a DORINFO name gives: DORINFO1.DEF 1, DORINF12.DEF 12, a letter suffix counted in
// hex (DORINFOA.DEF or DORINFOa.DEF 10), DORINFO0.DEF 10 (no BBS has a node 0); 0 for any
// other name.
int NodeOfDropFileName(const std::filesystem::path& file);

}  // namespace brim
