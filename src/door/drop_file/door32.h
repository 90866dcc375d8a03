#pragma once
// DOOR32.SYS, the drop file of socket doors: eleven lines (comm type, comm or socket handle,
// speed, BBS name, user record, real name, alias, security level, minutes left, emulation,
// node). The door takes it into the DORINFO layout it reads, so one set of rules serves both.

#include <array>
#include <string>
#include <string_view>

namespace brim {

using DropLineArray = std::array<std::string, 13>;  // lines 1-12, cleaned

enum class CommType { kLocal = 0, kSerial = 1, kTelnet = 2 };

// The speed a caller's line is taken at when the drop file gives none (a socket, a pty, a BBS
// that writes 0 for a caller who is not on a serial port): the fastest a port is opened at.
constexpr double kUnknownSpeed = 115200;

struct Door32 {
  CommType comm = CommType::kLocal;
  int handle = -1;  // the serial port or the inherited socket's descriptor; -1: none given
  double speed = 0;
  int node = 1;
};

// True when the lines look like a DOOR32.SYS whatever the file is called: a comm type, then
// two whole numbers (the handle may be -1, as ENiGMA-1/2 writes it for a door on standard
// I/O). No DORINFO begins that way (its lines 1-3 are the BBS and the sysop).
bool LooksLikeDoor32(const DropLineArray& lines);

// Why the lines are no usable DOOR32.SYS, or "" when they are one. count: the lines the file
// holds (a missing last line, the node, means node 1). lineNamed: the command line names the
// caller's line, so line 2 (the handle) is not used and not checked.
std::string Door32Problem(const DropLineArray& lines, size_t count, bool lineNamed);

// The telnet socket the lines name (comm type 2 and a handle on line 2), or -1: what a file
// that is refused for another reason may still say about where the caller is.
int Door32Socket(const DropLineArray& lines);

// The file's data; the lines must have passed Door32Problem.
Door32 ReadDoor32(const DropLineArray& lines);

// The same caller in the DORINFO layout: the BBS on line 1, the port on 4 (COMn for a serial
// handle, SOCKETn for a telnet one), a speed line on 5 (0 BAUD for a local visit, unless
// remote: the command line names the caller's line), the real name (or the alias when there
// is none) split into first and last name on 7 and 8, the emulation as graphics mode on 10
// (0 no ANSI, 1 and above ANSI), the security level on 11 and the minutes on 12.
DropLineArray Door32AsDorinfo(const DropLineArray& lines, bool remote);

}  // namespace brim
