// DOOR32.SYS: recognising it, checking it and taking it into the DORINFO layout.

#include "door/drop_file/door32.h"

#include <algorithm>
#include <cctype>

#include "shared/text.h"

namespace brim {

namespace {

constexpr size_t kLeastLines = 10;  // up to the emulation; the node line may be missing
constexpr long kMostHandle = 1 << 20;
constexpr int kMostNode = 65535;

// Digits only: an empty line, a sign, a blank or a decimal point fails. With nine digits at most,
// the value stays below 1,000,000,000 and fits an int.
bool WholeNumber(std::string_view text) {
  return !text.empty() && text.size() <= 9 && std::all_of(text.begin(), text.end(), [](char ch) {
    return std::isdigit(static_cast<unsigned char>(ch));
  });
}

bool CommTypeLine(std::string_view line) {
  return line == "0" || line == "1" || line == "2";
}

// Line 2 as a handle: a whole number up to the cap, else -1.
int HandleOf(std::string_view line) {
  // 1048576 passes and 1048577 gives -1. The text "-1" also ends as -1, because its sign fails
  // WholeNumber.
  if (!WholeNumber(line) || ValueOf(line) > kMostHandle) return -1;
  return static_cast<int>(ValueOf(line));
}

std::string Quoted(std::string_view line) {
  return "\"" + Left(line, 20) + (line.size() > 20 ? "...\"" : "\"");
}

}  // namespace

bool LooksLikeDoor32(const DropLineArray& lines) {
  return CommTypeLine(lines[1]) && (WholeNumber(lines[2]) || lines[2] == "-1") &&
         WholeNumber(lines[3]);
}

std::string Door32Problem(const DropLineArray& lines, size_t count, bool lineNamed) {
  if (!CommTypeLine(lines[1])) {
    return "line 1 is " + Quoted(lines[1]) + ", not a comm type (0 local, 1 serial, 2 telnet)";
  }
  // A handle of -1 gets through LooksLikeDoor32 but is refused here, even for comm type 0, unless
  // the command line names the caller's line.
  if (!lineNamed && HandleOf(lines[2]) < 0) {
    return "line 2 is " + Quoted(lines[2]) + ", not a comm or socket handle";
  }
  if (count < kLeastLines) {
    return "it has " + std::to_string(count) + " of the 11 lines of a DOOR32.SYS";
  }
  return "";
}

int Door32Socket(const DropLineArray& lines) {
  return lines[1] == "2" ? HandleOf(lines[2]) : -1;
}

Door32 ReadDoor32(const DropLineArray& lines) {
  Door32 file;
  file.comm = static_cast<CommType>(lines[1][0] - '0');
  file.handle = HandleOf(lines[2]);
  file.speed = std::max(ValueOf(lines[3]), 0.0);
  const double node = ValueOf(lines[11]);
  // The range is tested on the double, since casting one too large for an int is undefined. A node
  // of 70000 or 0 becomes 1.
  file.node = node >= 1 && node <= kMostNode ? static_cast<int>(node) : 1;
  return file;
}

DropLineArray Door32AsDorinfo(const DropLineArray& lines, bool remote) {
  const Door32 file = ReadDoor32(lines);
  DropLineArray out{};
  out[1] = lines[4];
  const std::string handle = file.handle >= 0 ? IntegerText(file.handle) : "";
  // TakeCallerLines reads the port number back from the digits at the end: COM2 gives 2, while
  // SOCKET without a handle gives 0, as does SOCKET1234 with its four digits.
  out[4] = file.comm == CommType::kTelnet   ? "SOCKET" + handle
           : file.comm == CommType::kSerial ? "COM" + handle
                                            : "COM0";
  const bool local = file.comm == CommType::kLocal && !remote;
  // ReadDropFile takes speed 0 for a local visit, so a remote caller whose file says 0 must leave
  // here with kUnknownSpeed.
  const std::string speed = TrimLeadingBlanks(NumberText(local             ? 0
                                                         : file.speed >= 1 ? file.speed
                                                                           : kUnknownSpeed));
  out[5] = speed + " BAUD,N,8,1";
  const std::string& name = lines[6].empty() ? lines[7] : lines[6];
  // The first blank splits the name: "ANN VAN DYKE" gives ANN and VAN DYKE. Without a blank, npos
  // makes the whole name the first name and the last name stays empty.
  const size_t blank = name.find(' ');
  out[7] = name.substr(0, blank);
  out[8] = blank == std::string::npos ? "" : TrimLeadingBlanks(name.substr(blank + 1));
  // Emulations above 1 are folded into "1", the one value ReadDropFile reports as ANSI.
  out[10] = ValueOf(lines[10]) >= 1 ? "1" : "0";
  out[11] = lines[8];
  out[12] = lines[9];
  return out;
}

}  // namespace brim
