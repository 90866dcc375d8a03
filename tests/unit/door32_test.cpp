// DOOR32.SYS: what is one, what is refused, and the caller it gives in the DORINFO layout.

#include "door/drop_file/door32.h"

#include <gtest/gtest.h>

#include "door/drop_file/drop_file.h"
#include "support/scenario.h"

namespace brim::test {
namespace {

// The lines of a file, read as the door reads a drop file.
struct Read {
  // A file's line n stands at index n, so lines[1] is the comm type; lines past the end of the
  // file read as empty strings.
  DropLineArray lines;
  // How many lines the file really had. Since a missing line and an empty one both read as "",
  // only this count can show that a file is cut short.
  size_t count = 0;
};
// Goes through a real file instead of filling the array by hand, so the line ends and the cleaning
// of ReadDropLines are part of what is tested.
Read ReadText(const std::string& bytes) {
  TempDir dir;
  WriteBytes(dir.Path() / "door32.sys", bytes);
  Read read;
  read.lines = ReadDropLines(dir.Path() / "door32.sys", &read.count);
  return read;
}

// Puts the end after the last line too, as after the others; a case passes "\n" to get a file
// without carriage returns.
std::string Door32Text(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + end;
  return bytes;
}

const std::vector<std::string> kTelnet = {
    "2", "5", "38400", "Synchronet 3.19", "12", "John Q Smith", "Jsmith", "50", "45", "1", "3"};

TEST(Door32, FilesAsBbsesWriteThem) {
  struct Case {
    const char* what;
    std::string bytes;
    CommType comm;
    int handle, node;
    // The kind of line with the handle behind it: type 2 with handle 5 gives SOCKET5, type 1 with
    // handle 2 gives COM2, and a local visit gives COM0.
    const char* port;
    // A telnet caller whose speed is 0 or no number gets 115200, because 0 is what a local visit
    // has in this line.
    const char* speedLine;
    const char* first;
    const char* last;
    // DORINFO has just 0 or 1 here: the values 2 and 4 come out as "1", and a word such as "ANSI"
    // as "0".
    const char* graphics;
  } cases[] = {
      {"telnet, CR LF", Door32Text(kTelnet), CommType::kTelnet, 5, 3, "SOCKET5", "38400 BAUD,N,8,1",
       "John", "Q Smith", "1"},
      {"telnet, LF, no node line",
       Door32Text({"2", "7", "0", "Mystic", "1", "Ann", "Ann", "10", "60", "0"}, "\n"),
       CommType::kTelnet, 7, 1, "SOCKET7", "115200 BAUD,N,8,1", "Ann", "", "0"},
      {"serial", Door32Text({"1", "2", "2400", "BBS", "1", "", "Alias Only", "5", "9", "4", "2"}),
       CommType::kSerial, 2, 2, "COM2", "2400 BAUD,N,8,1", "Alias", "Only", "1"},
      {"local", Door32Text({"0", "0", "0", "BBS", "1", "Sysop", "", "255", "999", "2", "1"}),
       CommType::kLocal, 0, 1, "COM0", "0 BAUD,N,8,1", "Sysop", "", "1"},
      {"odd values", Door32Text({"2", "9", "fast", "", "x", "A  B", "", "-5", "x", "ANSI", "0"}),
       CommType::kTelnet, 9, 1, "SOCKET9", "115200 BAUD,N,8,1", "A", "B", "0"},
      {"node out of range",
       Door32Text({"2", "4", "9600", "B", "1", "X", "X", "1", "1", "1", "70000"}),
       CommType::kTelnet, 4, 1, "SOCKET4", "9600 BAUD,N,8,1", "X", "", "1"},
  };
  for (const Case& c : cases) {
    const Read read = ReadText(c.bytes);
    // Stops the test at a refused file, since the checks below are about accepted ones.
    ASSERT_EQ(Door32Problem(read.lines, read.count, false), "") << c.what;
    const Door32 file = ReadDoor32(read.lines);
    EXPECT_EQ(file.comm, c.comm) << c.what;
    EXPECT_EQ(file.handle, c.handle) << c.what;
    EXPECT_EQ(file.node, c.node) << c.what;
    const DropLineArray dorinfo = Door32AsDorinfo(read.lines, false);
    EXPECT_EQ(dorinfo[4], c.port) << c.what;
    EXPECT_EQ(dorinfo[5], c.speedLine) << c.what;
    EXPECT_EQ(dorinfo[7], c.first) << c.what;
    EXPECT_EQ(dorinfo[8], c.last) << c.what;
    EXPECT_EQ(dorinfo[10], c.graphics) << c.what;
  }
}

TEST(Door32, TheCallersRecordComesOutAsFromADorinfo) {
  CallerInfo caller;
  caller.DropLines = Door32AsDorinfo(ReadText(Door32Text(kTelnet)).lines, false);
  TakeCallerLines(caller);
  EXPECT_EQ(caller.FirstName, "John");
  EXPECT_EQ(caller.LastName, "Q Smith");
  EXPECT_EQ(caller.AccessLevel, "50");
  EXPECT_EQ(caller.MinutesLeft, "45");
  EXPECT_EQ(caller.GraphicsMode, "1");
  EXPECT_EQ(caller.ConnectSpeed, 38400);
  EXPECT_EQ(caller.DropLines[1], "Synchronet 3.19");
}

// ENiGMA-1/2 writes comm type 2 and handle -1 for a door on standard I/O: with the line on the
// command line, line 2 is not used, and the file is a caller like any other.
TEST(Door32, WithTheLineNamedTheHandleIsNotUsed) {
  const Read read = ReadText(
      Door32Text({"2", "-1", "57600", "ENiGMA", "1", "Ann Lee", "annie", "20", "30", "1", "4"}));
  EXPECT_TRUE(LooksLikeDoor32(read.lines));
  EXPECT_EQ(Door32Problem(read.lines, read.count, false),
            "line 2 is \"-1\", not a comm or socket handle");
  EXPECT_EQ(Door32Problem(read.lines, read.count, true), "");
  EXPECT_EQ(ReadDoor32(read.lines).handle, -1);
  EXPECT_EQ(Door32Socket(read.lines), -1);
  const DropLineArray dorinfo = Door32AsDorinfo(read.lines, true);
  EXPECT_EQ(dorinfo[4], "SOCKET");
  EXPECT_EQ(dorinfo[5], "57600 BAUD,N,8,1");
  EXPECT_EQ(dorinfo[7], "Ann");
  EXPECT_EQ(Door32Socket(ReadText(Door32Text(kTelnet)).lines), 5);
  EXPECT_EQ(Door32Socket(ReadText(Door32Text({"1", "5", "2400"})).lines), -1);  // a COM port
}

// A local visit is remote when the command line names the caller's line.
TEST(Door32, ALineOnTheCommandLineWinsOverALocalCommType) {
  const Read read = ReadText(Door32Text({"0", "0", "0", "B", "1", "S", "S", "1", "1", "1", "1"}));
  EXPECT_EQ(Door32AsDorinfo(read.lines, false)[5], "0 BAUD,N,8,1");
  // With the line named, the speed of 0 in the file must not pass through, or the remote caller
  // would be taken for a local one.
  EXPECT_EQ(Door32AsDorinfo(read.lines, true)[5], "115200 BAUD,N,8,1");
}

TEST(Door32, WhatIsRefusedAndWhy) {
  struct Case {
    std::string bytes;
    const char* problem;
  } cases[] = {
      {Door32Text({"3", "5", "38400"}),
       "line 1 is \"3\", not a comm type (0 local, 1 serial, 2 telnet)"},
      {Door32Text({"THE BBS", "SYS", "OP", "COM1"}),
       "line 1 is \"THE BBS\", not a comm type (0 local, 1 serial, 2 telnet)"},
      {Door32Text({"2", "-1", "38400"}), "line 2 is \"-1\", not a comm or socket handle"},
      {Door32Text({"2", "99999999", "38400"}),
       "line 2 is \"99999999\", not a comm or socket handle"},
      {Door32Text({"2", "5", "38400", "BBS", "1", "A", "A", "10", "30"}),
       "it has 9 of the 11 lines of a DOOR32.SYS"},
  };
  for (const Case& c : cases) {
    const Read read = ReadText(c.bytes);
    EXPECT_EQ(Door32Problem(read.lines, read.count, false), c.problem) << c.bytes;
  }
  // Found under another name, a file is taken for one by its first three lines; a DORINFO
  // never looks like one.
  EXPECT_TRUE(LooksLikeDoor32(ReadText(Door32Text(kTelnet)).lines));
  EXPECT_FALSE(LooksLikeDoor32(ReadText(Door32Text({"0", "SYS", "OP", "COM1"})).lines));
}

}  // namespace
}  // namespace brim::test
