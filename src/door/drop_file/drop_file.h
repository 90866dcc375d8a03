#pragma once
// The BBS's drop file (DORINFOn.DEF, or DOOR32.SYS taken into the same layout): its twelve
// lines and what the door takes from them. Names are built only from the fixed patterns, the
// folder's own entries and the path the BBS gives.

#include <array>
#include <filesystem>
#include <string>

#include "door/records.h"

namespace brim {

constexpr size_t kDropFileLines = 12;
// A drop file's lines are short; anything beyond this is dropped.
constexpr size_t kDropLineBytes = 255;

// The name a read drop file is renamed to: the same name with ".OLD" for its extension
// (".old" when the extension is in lower case), in the same folder.
std::filesystem::path OldNameBeside(const std::filesystem::path& dropFile);

// The first twelve lines, each cleaned, at 1-12; missing lines stay empty. count, when given,
// is set to the number of lines read.
std::array<std::string, 13> ReadDropLines(const std::filesystem::path& file,
                                          size_t* count = nullptr);

// Why the lines are no DORINFO, or "": a DORINFO's line 5 is its speed line and begins with
// the speed (another drop file, such as DOOR.SYS, has other things there).
std::string DorinfoProblem(const std::array<std::string, 13>& lines);

// Fills the caller from DropLines: the names and their shortening, the location and the
// graphics mode, the access level and minutes rewritten as numbers, speed and port.
void TakeCallerLines(CallerInfo& caller);

// The port number a port line ends with: COM2 gives 2, COM12 gives 12; 0 when it has none.
int PortNumberOf(std::string_view portLine);

// For a caller on the line: port speed, detail level (the switch's when given), data bits,
// parity and stop bits from the speed line; the session becomes REMOTE.
void DeriveLineSettings(CallerInfo& caller, const std::string& detailSwitch);

// The node the door goes by: --node when given, else the drop file's, else 1.
int NodeNumberFor(int nodeOption, const CallerInfo& caller);

}  // namespace brim
