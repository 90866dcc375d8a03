// The drop file: the folder search, reading it (DORINFO, or DOOR32.SYS taken into the same
// layout) and renaming a DORINFO, and the caller's line settings.

#include "door/drop_file/drop_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "door/door.h"
#include "door/drop_file/door32.h"
#include "door/drop_file/drop_file_names.h"
#include "platform/diagnostics.h"
#include "shared/cp437.h"
#include "shared/files.h"
#include "shared/text.h"

namespace brim {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSearchList =
    "tried DORINFO0.DEF to DORINFO9.DEF, DORINFOA.DEF to DORINFOZ.DEF, DORINF10.DEF to "
    "DORINF32.DEF and DOOR32.SYS, each in any case";

// True when the file is there with something in it. An empty DORINFO is removed, as a probe
// does; DOOR32.SYS is the BBS's and is left alone. why, when given, says what is wrong. A
// folder out of reach says nothing of the file: FolderOutage, for the caller to wait.
bool Usable(const WorkDir& dir, const fs::path& file, std::string* why = nullptr) {
  FileVersion version;
  try {
    version = StatFile(file);
  } catch (const FolderOutage&) {
    throw;
  } catch (const FileError& failure) {
    if (why) *why = failure.what();
    return false;
  }
  if (!version.exists) {
    if (why) *why = AbsolutePath(file) + ": " + std::strerror(ENOENT);
    return false;
  }
  if (why) *why = AbsolutePath(file) + ": the file is empty";
  if (IsDoor32Name(file)) return version.size > 0;
  return ProbeFile(dir, file);
}

// Each row: the connect speeds above lowest are served at portSpeed, with this detail level.
struct RateRow {
  double lowest;
  const char* portSpeed;
  const char* detail;
};
constexpr RateRow kRateTable[] = {
    {300, "1200", "1"},   {1200, "2400", "1"},   {2400, "4800", "2"},   {4800, "9600", "2"},
    {9600, "19200", "2"}, {19200, "38400", "3"}, {38400, "57600", "3"}, {57600, "115200", "3"},
};

constexpr size_t kFirstNameMost = 19;    // a longer first name is cut and ends in "."
constexpr size_t kNamesMost = 20;        // both names together, without the blank
constexpr size_t kAccessLevelMost = 14;  // characters kept of the access level
constexpr size_t kPortDigitsMost = 3;
// The most cells a path takes in a start-up note; a longer one shows its end.
constexpr int kShownPathRoom = 58;

// A line's number as text, without the leading blank: "00050" gives "50", "" gives "0".
std::string NumberLine(std::string_view line) {
  return TrimLeadingBlanks(NumberText(ValueOf(line)));
}

// The text shown for a path in a note with room cells left on its row.
std::string Shown(std::string_view path, int room) {
  if (room < 4 || static_cast<int>(path.size()) <= room) return std::string(path);
  return "..." + Right(path, static_cast<size_t>(room - 3));
}

}  // namespace

fs::path OldNameBeside(const fs::path& dropFile) {
  std::string extension = dropFile.extension().string();
  bool lower = !extension.empty() &&
               std::all_of(extension.begin() + 1, extension.end(),
                           [](char c) { return std::islower(static_cast<unsigned char>(c)); });
  fs::path old = dropFile;
  old.replace_extension(lower ? ".old" : ".OLD");
  return old;
}

std::array<std::string, 13> ReadDropLines(const fs::path& file, size_t* count) {
  std::array<std::string, 13> lines{};
  size_t index = 1;
  for (std::string& line : ReadLines(file, kDropFileLines, kDropLineBytes)) {
    CleanText(line);
    lines[index++] = std::move(line);
  }
  if (count) *count = index - 1;
  return lines;
}

std::string DorinfoProblem(const std::array<std::string, 13>& lines) {
  const std::string& speed = lines[5];
  if (speed.empty() || std::isdigit(static_cast<unsigned char>(speed[0]))) return "";
  return "line 5 is \"" + Left(speed, 20) + "\", not a speed line such as 2400 BAUD,N,8,1";
}

int PortNumberOf(std::string_view portLine) {
  size_t digits = 0;
  while (digits < portLine.size() &&
         std::isdigit(static_cast<unsigned char>(portLine[portLine.size() - 1 - digits]))) {
    ++digits;
  }
  if (digits == 0 || digits > kPortDigitsMost) return 0;
  return static_cast<int>(ValueOf(Right(portLine, digits)));
}

void TakeCallerLines(CallerInfo& c) {
  auto& lines = c.DropLines;
  c.FullFirstName = lines[7];
  c.FullLastName = lines[8];
  if (!lines[8].empty() && lines[7].size() + lines[8].size() > kNamesMost) {
    if (lines[7].size() > kFirstNameMost) lines[7] = Left(lines[7], kFirstNameMost) + ".";
    lines[8] = Left(lines[8], kNamesMost + 1 - lines[7].size());
  }
  c.FirstName = lines[7];
  c.LastName = lines[8];
  c.Location = lines[9];
  c.GraphicsMode = lines[10];
  lines[11] = NumberLine(lines[11]);
  c.AccessLevel = Left(lines[11], kAccessLevelMost);
  lines[12] = NumberLine(lines[12]);
  c.MinutesLeft = lines[12];
  c.ConnectSpeed = ValueOf(lines[5]);
  c.PortNumber = PortNumberOf(lines[4]);
}

void DeriveLineSettings(CallerInfo& c, const std::string& detailSwitch) {
  c.PortSpeed = "300";
  std::string detail = "0";
  for (const RateRow& row : kRateTable) {
    if (row.lowest < c.ConnectSpeed) {
      c.PortSpeed = row.portSpeed;
      detail = row.detail;
    }
  }
  c.DetailLevel = detailSwitch.empty() ? detail : detailSwitch;
  const std::string& speedLine = c.DropLines[5];
  // Compared before any conversion: the line's text may hold any number, such as 3e9.
  const double wordLength = std::nearbyint(ValueOf(Right(speedLine, 3)));
  c.WordLength = wordLength == 7 ? 7 : 8;
  const std::string lastFive = Upper(Right(speedLine, 5));
  const char parity = lastFive.empty() ? '\0' : lastFive.front();
  c.Parity = parity == 'E' ? 2 : parity == 'O' ? 1 : 0;
  c.ParityName = parity == 'E' ? "Even" : parity == 'O' ? "Odd" : parity == 'N' ? "None" : "";
  c.StopBits = static_cast<int>(ValueOf(Right(speedLine, 1)));
  // A speed line without its line parameters must not open the port with 0 stop bits.
  if (c.StopBits != 1 && c.StopBits != 2) c.StopBits = 1;
  c.SessionMode = "REMOTE";
}

bool Door::FindDropFile() {
  LocalScreen& screen = Screen();
  auto found = [&](const std::string& name) {
    caller_.DropFileName = name;
    caller_.OldFileName = settings_.KeepDropFile ? std::string() : OldNameBeside(name).string();
    screen.NewLine();
    return true;
  };
  if (!options_.dropFilePath.empty()) {
    const std::string& name = options_.dropFilePath;
    LocalSearchNote(Shown(name, kShownPathRoom));
    std::string why;
    bool usable = false;
    ThroughOutage([&](bool) { usable = Usable(options_.dir, options_.dir.Root() / name, &why); });
    if (usable) return found(name);
    handOffProblem_ = "no drop file " + why;
  } else {
    LocalSearchNote("DORINFO-.DEF");
    const int row = screen.Row(), col = screen.Col() - 12;
    std::vector<std::string> names;
    ThroughOutage([&](bool) { names = DropFileNamesIn(options_.dir.Root()); });
    for (const std::string& candidate : DropFileCandidates()) {
      screen.MoveTo(row, col);
      screen.SetForeground(10);
      screen.Write(Left(candidate + "   ", 12));
      for (const std::string& name : NamesMatching(candidate, names)) {
        bool usable = false;
        ThroughOutage([&](bool) { usable = Usable(options_.dir, options_.dir / name); });
        if (!usable) continue;
        screen.MoveTo(row, col);
        screen.Write(name);
        return found(name);
      }
    }
    handOffProblem_ = "no drop file in " + AbsolutePath(options_.dir.Root()) + ": " + kSearchList;
  }
  screen.NewLine();
  caller_.SessionMode = "LOCAL";
  screen.SetForeground(28);
  screen.Write(std::string(1, cp437::kSquareMark));
  screen.SetForeground(15);
  screen.WriteLine(" NEW DORINFO_.DEF File NOT Found...");
  return false;
}

bool Door::ReadDropFile() {
  const fs::path file = options_.dir.Root() / caller_.DropFileName;
  LocalNote(" Reading " + Shown(caller_.DropFileName, kShownPathRoom) + "...");
  Screen().NewLine();
  size_t count = 0;
  std::array<std::string, 13> lines;
  try {
    ThroughOutage([&](bool) { lines = ReadDropLines(file, &count); });
  } catch (const FolderOutage&) {
    throw;  // no verdict on the drop file: a failure, as every file out of reach for 30 s is
  } catch (const FileError& error) {
    handOffProblem_ = error.what();
    return false;
  }
  if (IsDoor32Name(file) || LooksLikeDoor32(lines)) {
    if (std::string why = Door32Problem(lines, count, options_.callerLine); !why.empty()) {
      handOffProblem_ = AbsolutePath(file) + " is no DOOR32.SYS the door can use: " + why;
      noticeSocket_ = Door32Socket(lines);
      return false;
    }
    TakeDoor32(lines);
  } else {
    if (std::string why = DorinfoProblem(lines); !why.empty()) {
      handOffProblem_ = AbsolutePath(file) + " is neither a DORINFO nor a DOOR32.SYS: " + why;
      return false;
    }
    caller_.DropLines = lines;
    caller_.DropNode = NodeOfDropFileName(file);
  }
  caller_.NodeNumber = NodeNumberFor(options_.node, caller_);
  TakeCallerLines(caller_);
  LocalField("Full Name", caller_.FullFirstName + " " + caller_.FullLastName);
  LocalField("Location", caller_.Location);
  LocalField("Supports ANSI", caller_.GraphicsMode == "1" ? "Yes" : "No");
  LocalField("Access Level", caller_.DropLines[11]);
  LocalField("Mins Left", caller_.DropLines[12]);
  if (caller_.ConnectSpeed == 0) {
    // Many BBSes write 0 for a caller who is not on a serial port; a caller on the line the
    // command line names is there all the same.
    if (options_.callerLine) {
      caller_.ConnectSpeed = kUnknownSpeed;
    } else {
      ShowLocalLogonNote();
      RenameDropFile();
    }
  }
  return true;
}

void Door::TakeDoor32(const std::array<std::string, 13>& lines) {
  const Door32 file = ReadDoor32(lines);
  caller_.CommType = static_cast<int>(file.comm);
  caller_.CommHandle = file.handle;
  caller_.DropNode = file.node;
  // The BBS's own file: it is never renamed, whatever /KEEP says.
  caller_.OldFileName.clear();
  caller_.DropLines = Door32AsDorinfo(lines, options_.callerLine);
}

void Door::RenameDropFile() {
  // A DOOR32.SYS has no ".OLD" name: it is the BBS's own file.
  if (settings_.KeepDropFile || caller_.OldFileName.empty()) return;
  const fs::path file = options_.dir.Root() / caller_.DropFileName;
  const fs::path old = options_.dir.Root() / caller_.OldFileName;
  // The rename replaces an older ".OLD" file in one step. Tried again after an outage, a drop
  // file that is gone was renamed by the try before.
  if (old == file) return;
  try {
    ThroughOutage([&](bool again) {
      if (!again || StatFile(file).exists) RenameFile(file, old);
    });
  } catch (const FileError& error) {
    // A folder the BBS's user cannot write: the visit goes on with the file left in place.
    Diagnose(Severity::kWarning, "node " + std::to_string(caller_.NodeNumber) + ": " +
                                     error.what() + " (the visit goes on)");
  }
}

void Door::ShowLocalLogonNote() {
  LocalScreen& screen = Screen();
  const std::string& digit =
      settings_.DetailSwitch.empty() ? caller_.DetailLevel : settings_.DetailSwitch;
  screen.SetForeground(11);
  screen.Write(std::string(1, cp437::kSquareMark));
  screen.SetForeground(15);
  screen.WriteLine(" Baud Rate:" + NumberText(caller_.ConnectSpeed) +
                   "  Com Port:" + NumberText(caller_.PortNumber) +
                   "  (Local Viewing Only) (Detail Level: " + digit + " of 3)");
  // The separator is drawn in colour whatever the caller's graphics mode.
  const std::string graphics = caller_.GraphicsMode;
  caller_.GraphicsMode = "1";
  DrawLineParts();
  caller_.GraphicsMode = graphics;
  caller_.SessionMode = "LOCAL";
}

}  // namespace brim
