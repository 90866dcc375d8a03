// The drop file's names, lines and the caller's line settings.

#include "door/drop_file/drop_file.h"
#include "door/drop_file/drop_file_names.h"

#include <gtest/gtest.h>

#include "shared/text.h"
#include "support/scenario.h"

namespace brim::test {
namespace {

// The last character before the extension is the node: 1 to 9 as they are, 0 for 10, and letters
// as in hexadecimal, so A is 10 too and F is 15. DORINFnn holds two decimal digits. Case and
// folder do not matter, and 0 means that the name gives no node.
TEST(DropFile, TheNodeANameGives) {
  struct Case {
    const char* name;
    int node;
  } cases[] = {
      {"DORINFO1.DEF", 1},  {"dorinfo9.def", 9},  {"DORINFO0.DEF", 10}, {"DORINFOA.DEF", 10},
      {"DORINFOa.DEF", 10}, {"DORINFOF.DEF", 15}, {"DORINF12.DEF", 12}, {"node4/DORINF32.DEF", 32},
      {"DOOR32.SYS", 0},    {"DORINFO-.DEF", 0},  {"DORINF1X.DEF", 0},  {"dropfile", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(NodeOfDropFileName(c.name), c.node) << c.name;
  CallerInfo caller;
  // The first number that is not 0 wins: the one passed in, then the caller's DropNode, then node
  // 1 as the last resort.
  EXPECT_EQ(NodeNumberFor(0, caller), 1);
  caller.DropNode = 7;
  EXPECT_EQ(NodeNumberFor(0, caller), 7);
  EXPECT_EQ(NodeNumberFor(3, caller), 3);
}

TEST(DropFile, OnlyASpeedLineMakesADorinfo) {
  // Thirteen entries for twelve lines: index 0 stays unused so that an index is the line's number.
  std::array<std::string, 13> lines{};
  EXPECT_EQ(DorinfoProblem(lines), "");  // a short file: a local logon
  lines[5] = "38400 BAUD,N,8,1";
  EXPECT_EQ(DorinfoProblem(lines), "");
  lines[5] = "57600";
  EXPECT_EQ(DorinfoProblem(lines), "");
  lines[5] = "Y";  // DOOR.SYS
  EXPECT_EQ(DorinfoProblem(lines), "line 5 is \"Y\", not a speed line such as 2400 BAUD,N,8,1");
}

// Only the extension changes, and the new one follows its case; a name without an extension gets
// ".OLD" added. The folder stays, so the renamed file lands beside the original.
TEST(DropFile, OldNameStaysBesideTheFile) {
  EXPECT_EQ(OldNameBeside("DORINFO5.DEF"), "DORINFO5.OLD");
  EXPECT_EQ(OldNameBeside("/bbs/node2/DORINFO2.DEF"), "/bbs/node2/DORINFO2.OLD");
  EXPECT_EQ(OldNameBeside("node1/dorinfo1.def"), "node1/dorinfo1.old");
  EXPECT_EQ(OldNameBeside("node1/dropfile"), "node1/dropfile.OLD");
}

// Index 0 of the array is not a line, which is why the lists passed in begin with an empty string.
CallerInfo Caller(std::array<std::string, 13> lines) {
  CallerInfo c;
  c.DropLines = std::move(lines);
  TakeCallerLines(c);
  return c;
}

// The two names together may have 21 characters. 25 letters and SMITH make 30, so the surname
// shrinks to "S" and the first name to 19 letters and a dot: 19 + 1 + 1 = 21. Behind JOHN, 17
// characters are left for the surname. A caller without a surname keeps the long first name.
TEST(DropFile, NamesAreShortenedToTwentyOneCharacters) {
  struct Case {
    const char* first;
    const char* last;
    const char* shortFirst;
    const char* shortLast;
  } cases[] = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", "SMITH", "ABCDEFGHIJKLMNOPQRS.", "S"},
      {"JOHN", "LONGLONGLONGLONGLONGLONG", "JOHN", "LONGLONGLONGLONGL"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", "", "ABCDEFGHIJKLMNOPQRSTUVWXY", ""},
      {"JOHNATHAN", "SMITHERSON", "JOHNATHAN", "SMITHERSON"},  // 19 together: kept
  };
  for (const Case& c : cases) {
    CallerInfo caller = Caller({"", "", "", "", "", "", "", c.first, c.last});
    EXPECT_EQ(caller.FirstName, c.shortFirst) << c.first;
    EXPECT_EQ(caller.LastName, c.shortLast) << c.last;
    // The full names keep what the shortening cuts away.
    EXPECT_EQ(caller.FullFirstName, c.first);
    EXPECT_EQ(caller.FullLastName, c.last);
  }
}

TEST(DropFile, NumbersAndPort) {
  CallerInfo c = Caller({"", "BBS", "SYS", "OP", "COM12", "2400 BAUD,N,8,1", "0", "A", "B", "Town",
                         "1", "00050", "0045"});
  EXPECT_EQ(c.AccessLevel, "50");
  // The number without its leading zeros is also written back into the line, so the line and the
  // field agree.
  EXPECT_EQ(c.DropLines[11], "50");
  EXPECT_EQ(c.MinutesLeft, "45");
  EXPECT_EQ(c.ConnectSpeed, 2400);
  EXPECT_EQ(c.PortNumber, 12);
  EXPECT_EQ(c.GraphicsMode, "1");
  EXPECT_EQ(c.Location, "Town");

  CallerInfo empty = Caller({});
  EXPECT_EQ(empty.AccessLevel, "0");
  EXPECT_EQ(empty.MinutesLeft, "0");
  EXPECT_EQ(empty.ConnectSpeed, 0);
  // Of fifteen digits the first fourteen are kept; the text is cut, not converted to an integer
  // that could overflow.
  EXPECT_EQ(Caller({"", "", "", "", "", "", "", "", "", "", "", "123456789012345"}).AccessLevel,
            "12345678901234");
  EXPECT_EQ(PortNumberOf("COM2"), 2);
  EXPECT_EQ(PortNumberOf("COM"), 0);
  // A number too large for a port gives 0, the same answer as no number at all.
  EXPECT_EQ(PortNumberOf("COM99999"), 0);
}

struct Line {
  std::string portSpeed, detail;
  // Parity is 0 for none, 1 for odd and 2 for even. An unknown letter is 0 as well, and then only
  // the empty parityName tells it from "N".
  int wordLength, parity, stopBits;
  std::string parityName;
  bool operator==(const Line&) const = default;
};

Line Derive(std::string speedLine, std::string detailSwitch = "") {
  CallerInfo c;
  c.DropLines[5] = speedLine;
  // DeriveLineSettings is called here without TakeCallerLines, so the speed that would come from
  // there has to be set by hand.
  c.ConnectSpeed = ValueOf(speedLine);
  DeriveLineSettings(c, detailSwitch);
  EXPECT_EQ(c.SessionMode, "REMOTE");
  return {c.PortSpeed, c.DetailLevel, c.WordLength, c.Parity, c.StopBits, c.ParityName};
}

// A speed between two rates goes up to the next one, 14400 to 19200 and 28800 to 38400, and 230400
// is held at 115200. The detail level rises with the speed, from 0 at 300 to 3 at 28800 and above.
// A word length other than 7 or 8 becomes 8.
TEST(DropFile, RateTableAndLineParameters) {
  struct Case {
    const char* speedLine;
    Line line;
  } cases[] = {
      {"300 BAUD,N,8,1", {"300", "0", 8, 0, 1, "None"}},
      {"1200 BAUD,N,8,1", {"1200", "1", 8, 0, 1, "None"}},
      {"2400 BAUD,N,8,1", {"2400", "1", 8, 0, 1, "None"}},
      {"9600 BAUD,O,7,2", {"9600", "2", 7, 1, 2, "Odd"}},
      {"14400 BAUD,E,7,1", {"19200", "2", 7, 2, 1, "Even"}},
      {"28800 BAUD,N,8,1", {"38400", "3", 8, 0, 1, "None"}},
      {"115200 BAUD,N,8,1", {"115200", "3", 8, 0, 1, "None"}},
      {"230400 BAUD,N,8,1", {"115200", "3", 8, 0, 1, "None"}},
      {"2400 BAUD,X,8,1", {"2400", "1", 8, 0, 1, ""}},
      {"2400 baud,e,6,1", {"2400", "1", 8, 2, 1, "Even"}},
      {"2400", {"2400", "1", 8, 0, 1, ""}},                 // no parameters: 8 bits, 1 stop bit
      {"2400 BAUD,N,3e9", {"2400", "1", 8, 0, 1, "None"}},  // beyond any integer
      {"2400 BAUD,N,7.4", {"2400", "1", 7, 0, 1, "None"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Derive(c.speedLine), c.line) << c.speedLine;
  // 2400 alone gives level 1; a level from the switch takes its place.
  EXPECT_EQ(Derive("2400 BAUD,N,8,1", "3").detail, "3");
}

TEST(DropFile, LinesAreCleanedAndAtMostTwelveAreRead) {
  TempDir dir;
  WriteBytes(dir.Path() / "D.DEF",
             "BBS\nSYS\nOP\nCOM1\n2400 BAUD,N,8,1\n0\n  JO\tHN  \nSMITH\x1b\nTOWN\n1\n10\n60\n"
             "THIRTEENTH\n");
  auto lines = ReadDropLines(dir.Path() / "D.DEF");
  EXPECT_EQ(lines[7], "JOHN");
  EXPECT_EQ(lines[8], "SMITH");
  EXPECT_EQ(lines[12], "60");
  WriteBytes(dir.Path() / "S.DEF", "BBS\r\nSYS\r\n");
  lines = ReadDropLines(dir.Path() / "S.DEF");
  EXPECT_EQ(lines[2], "SYS");
  EXPECT_EQ(lines[3], "");
}

}  // namespace
}  // namespace brim::test
