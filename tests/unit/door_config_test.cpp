// The door's reading of its settings file.

#include "door/startup/door_config.h"

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace brim::test {
namespace {

// The defaults are applied after the read, so the tests see the values that both steps together
// give.
DoorSettings ReadConfig(std::string_view bytes) {
  TempDir dir;
  WriteBytes(dir.Path() / kConfigFileName, bytes);
  DoorSettings settings;
  ReadDoorConfigFile(dir.Path() / kConfigFileName, settings);
  ApplyConfigDefaults(settings);
  return settings;
}

// A missing file is no error: the read returns normally and the defaults fill the settings.
TEST(DoorConfig, MissingFileGivesTheDefaults) {
  TempDir dir;
  DoorSettings settings;
  ReadDoorConfigFile(dir.Path() / kConfigFileName, settings);
  ApplyConfigDefaults(settings);
  EXPECT_EQ(settings.MaxTime, 300);
  // Index n belongs to key "Cn:", so entry 0 has no colour of its own.
  EXPECT_EQ(settings.LineColors, (std::array<double, 5>{0, 15, 11, 9, 1}));
  EXPECT_EQ(settings.ChatColors, (std::array<double, 3>{0, 15, 11}));
  EXPECT_EQ(settings.TitleFont, 0);
  EXPECT_EQ(settings.StartDelay, 0);
  EXPECT_TRUE(settings.Topic.empty());
}

// The limits are 120 and 60000, and 300 holds only when there is no "MS:" line. The value is
// rounded down before its sign is dropped: 450.9 gives 450, but -450.5 goes to -451 and so to 451.
// Text that is no number ends at the lower limit, as 0 does.
TEST(DoorConfig, MaximumTimeIsWholeAbsoluteAndWithinLimits) {
  struct Case {
    const char* line;
    double maxTime;
  } cases[] = {
      {"ms:50", 120},    {"MS:0", 120},      {"MS:-500", 500}, {"MS:99999", 60000},
      {"MS:450.9", 450}, {"MS:-450.5", 451}, {"MS:abc", 120},  {"TS:x", 300},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadConfig(std::string(c.line) + "\r\n").MaxTime, c.maxTime) << c.line;
  }
}

// Unlike "MS:", a negative colour does not lose its sign: -3 is out of range and takes the default
// 11. Fractions within the range are kept, which is why the colours are doubles.
TEST(DoorConfig, ColoursOutsideOneToFifteenTakeTheirDefault) {
  struct Case {
    const char* line;
    int index;
    double color;
  } cases[] = {
      {"C3:0", 3, 9}, {"C3:16", 3, 9}, {"C3:12", 3, 12}, {"C1:7.5", 1, 7.5}, {"c2:-3", 2, 11},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadConfig(std::string(c.line) + "\r\n").LineColors[c.index], c.color) << c.line;
  }
  // "C5:" and "C6:" fill entries 1 and 2 of the chat colours.
  DoorSettings chat = ReadConfig("C5:3\r\nC6:99\r\n");
  EXPECT_EQ(chat.ChatColors[1], 3);
  EXPECT_EQ(chat.ChatColors[2], 11);
}

// Keys match in either case and after leading blanks, and values lose the blanks around them. Only
// F1 to F9 name a macro, stored at the index of its digit.
TEST(DoorConfig, TextKeys) {
  DoorSettings s = ReadConfig(
      "TS:\r\n"  // 3 characters: skipped
      "  ts:  Hello there  \r\n"
      "F0:zero\r\nF10:ten\r\nF9:Hello\r\nf1:one\r\n"
      "SY:Sysop here\r\n"
      "TT:1\r\nAC:25\r\nDE:20\r\n");
  EXPECT_EQ(s.Topic, "Hello there");
  EXPECT_EQ(s.MacroTexts[9], "Hello");
  EXPECT_EQ(s.MacroTexts[1], "one");
  for (int i = 2; i <= 8; ++i) EXPECT_TRUE(s.MacroTexts[i].empty()) << i;
  EXPECT_EQ(s.ChatMessage, "Sysop here");
  EXPECT_EQ(s.TitleFont, 1);
  EXPECT_EQ(s.MinAccessLevel, 25);
  EXPECT_EQ(s.StartDelay, 20);
}

TEST(DoorConfig, TextsAreCutToTheirLengths) {
  // Longer than each of the three limits, so every text below has to be cut.
  const std::string long80(80, 'x');
  DoorSettings s = ReadConfig("TS:" + long80 + "\r\nF2:" + long80 + "\r\nSY:" + long80 + "\r\n");
  EXPECT_EQ(s.Topic.size(), 69u);
  EXPECT_EQ(s.MacroTexts[2].size(), 70u);
  EXPECT_EQ(s.ChatMessage.size(), 71u);
}

// Where the door's reader differs from the utilities': joined "CL:" lines, every line cleaned
// of characters outside 32-126, and the absolute "MS:" (above).
TEST(DoorConfig, CommandLinesAreJoinedInFileOrder) {
  EXPECT_EQ(ReadConfig("CL:/L\r\nTS:x\r\nCL:/Q\r\n").CommandLine, "/L/Q");
  const std::string long130(130, 'K');
  // The cut to 127 applies to each line and not to the joined text, which is 129 characters long
  // here.
  EXPECT_EQ(ReadConfig("CL:" + long130 + "\r\nCL:/Q\r\n").CommandLine,
            std::string(127, 'K') + "/Q");
}

// The characters are removed, not replaced by blanks, so "Hello" and "World" close up. It happens
// before the key is looked for, or "\tMS:600" would not be found. Only the escape byte goes; the
// "[2J" after it is printable and stays.
TEST(DoorConfig, ControlAndHighCharactersAreRemovedFromEveryLine) {
  DoorSettings s = ReadConfig("TS:\tHello\tWorld\xB3!\r\n\tMS:600\r\nSY:\x1b[2Jhi\r\n");
  EXPECT_EQ(s.Topic, "HelloWorld!");
  EXPECT_EQ(s.MaxTime, 600);
  EXPECT_EQ(s.ChatMessage, "[2Jhi");
}

TEST(DoorConfig, TheHundredAndFirstLineIsNeverRead) {
  std::string bytes;
  // Every second line is empty, which shows that empty lines count towards the hundred.
  for (int i = 0; i < 99; ++i) bytes += (i % 2 ? "\r\n" : "junk line\r\n");
  bytes += "TS:hundredth\r\nTS:hundred and first\r\nMS:900\r\n";
  DoorSettings s = ReadConfig(bytes);
  EXPECT_EQ(s.Topic, "hundredth");
  EXPECT_EQ(s.MaxTime, 300);
}

// The last setting counts even when the file stops without a line end.
TEST(DoorConfig, BareLineFeedsAndAMissingLastLineEnd) {
  DoorSettings s = ReadConfig("TS:one\nMS:700");
  EXPECT_EQ(s.Topic, "one");
  EXPECT_EQ(s.MaxTime, 700);
}

}  // namespace
}  // namespace brim::test
