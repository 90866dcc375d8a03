// The configuration file: reading with its limits and defaults, and the canonical form the
// writer leaves.

#include "shared/config_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/scenario.h"

namespace brim::test {
namespace {

// One reading case: the lines go through ParseConfigLines and check looks at the result. The name
// becomes part of the test's name, so it must be unique and made of letters and digits only.
struct ReadCase {
  const char* name;
  std::vector<std::string> lines;
  std::function<void(const ConfigSettings&)> check;
};

class ConfigRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ConfigRead, ReadsTheSetting) {
  GetParam().check(ParseConfigLines(GetParam().lines));
}

// One character longer than the largest text limit checked below (79), so each of the four texts
// is really cut.
const std::string kEighty(80, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigRead,
    ::testing::Values(
        ReadCase{"LowerCaseKey",
                 {"ts:Hello"},
                 [](const ConfigSettings& s) { EXPECT_EQ(s.topic, "Hello"); }},
        ReadCase{"BlanksAroundKeyAndValue",
                 {"   SY:   Hi there   "},
                 [](const ConfigSettings& s) { EXPECT_EQ(s.chatMessage, "Hi there"); }},
        ReadCase{"KeyAloneIsSkipped",
                 {"TS:", "TS:   "},
                 [](const ConfigSettings& s) { EXPECT_EQ(s.topic, ""); }},
        ReadCase{"LaterLineWins",
                 {"TS:First", "TS:Second"},
                 [](const ConfigSettings& s) { EXPECT_EQ(s.topic, "Second"); }},
        ReadCase{"TextsAreCutToTheirLimits",
                 {"TS:" + kEighty, "CL:" + kEighty, "F4:" + kEighty, "SY:" + kEighty},
                 [](const ConfigSettings& s) {
                   EXPECT_EQ(s.topic.size(), 69u);
                   EXPECT_EQ(s.commandLine.size(), 79u);
                   EXPECT_EQ(s.Macro(4).size(), 70u);
                   EXPECT_EQ(s.chatMessage.size(), 71u);
                 }},
        // A cut that ends on blanks drops them, so the text reads back as it is written.
        ReadCase{"CutsEndingOnBlanksDropThem",
                 {"TS:" + std::string(67, 't') + "   tail", "AC:25" + std::string(8, ' ') + "9",
                  "MS:600" + std::string(7, ' ') + "x"},
                 [](const ConfigSettings& s) {
                   // The cut at 69 leaves 67 letters and two blanks, and the blanks go.
                   EXPECT_EQ(s.topic, std::string(67, 't'));
                   // The first ten characters are "25" and eight blanks; the 9 after them is never
                   // seen, so the text is "25" and not a longer number.
                   EXPECT_EQ(s.accessLevel, (NumberSetting{25, "25"}));
                   EXPECT_EQ(s.maxTime, (NumberSetting{600, "600"}));
                 }},
        ReadCase{"MaxTimeLow",
                 {"MS:50"},
                 [](const ConfigSettings& s) {
                   // Value and text part ways here: the value is raised to the minimum of 120,
                   // while the text stays as the sysop typed it.
                   EXPECT_EQ(s.maxTime.value, 120);
                   EXPECT_EQ(s.maxTime.text, "50");
                 }},
        ReadCase{"MaxTimeHigh",
                 {"MS:99999"},
                 [](const ConfigSettings& s) { EXPECT_EQ(s.maxTime.value, 60000); }},
        ReadCase{"MaxTimeZero",
                 {"MS:0"},
                 [](const ConfigSettings& s) { EXPECT_EQ(s.maxTime.value, 120); }},
        ReadCase{
            "MaxTimeAbsent", {}, [](const ConfigSettings& s) { EXPECT_EQ(s.maxTime.value, 300); }},
        ReadCase{"ColourOutOfRangeIsDefault",
                 {"C3:0", "C4:16", "C6:abc"},
                 [](const ConfigSettings& s) {
                   // C1 to C4 are lineColors[0] to [3], C5 and C6 are chatColors[0] and [1]. 0, 16
                   // and a word all lie outside 1 to 15, and each falls back to the default of its
                   // own line (9, 1, 11) instead of the nearest valid colour.
                   EXPECT_EQ(s.lineColors[2], 9);
                   EXPECT_EQ(s.lineColors[3], 1);
                   EXPECT_EQ(s.chatColors[1], 11);
                 }},
        ReadCase{"ColourInRange",
                 {"C3:12"},
                 [](const ConfigSettings& s) { EXPECT_EQ(s.lineColors[2], 12); }},
        ReadCase{"DelayZeroIsThree",
                 {"DE:0"},
                 [](const ConfigSettings& s) { EXPECT_EQ(s.startDelay.value, 3); }},
        ReadCase{"DelayOutOfRangeStays",
                 {"DE:20"},
                 [](const ConfigSettings& s) {
                   // Unlike the maximum time, a large delay is not pulled into a range; only the
                   // zero of the case above is replaced.
                   EXPECT_EQ(s.startDelay.value, 20);
                   EXPECT_EQ(s.startDelay.text, "20");
                 }},
        ReadCase{"NumbersReadTheirFirstTenCharacters",
                 {"AC:12345678901234"},
                 [](const ConfigSettings& s) {
                   // Ten of the fourteen digits are read, and the text is cut along with the value
                   // so that the two agree.
                   EXPECT_EQ(s.accessLevel.value, 1234567890);
                   EXPECT_EQ(s.accessLevel.text, "1234567890");
                 }},
        ReadCase{"UnknownKeysAndShortLinesAreIgnored",
                 {"XX:1", "abc", "", "TT:1"},
                 [](const ConfigSettings& s) {
                   // TT:1 comes last, so this also shows that reading goes on after an unknown
                   // key, a line without a key and an empty line.
                   EXPECT_EQ(s.titleFont, 1);
                   EXPECT_EQ(s.topic, "");
                 }},
        ReadCase{"LineAfterTheHundredthIsNeverRead",
                 [] {
                   // Ignored lines count towards the hundred too: the filler sets nothing, yet it
                   // pushes TS:late to place 101.
                   std::vector<std::string> lines(100, "zz");
                   lines.push_back("TS:late");
                   return lines;
                 }(),
                 [](const ConfigSettings& s) { EXPECT_EQ(s.topic, ""); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Macro 9 is set before macro 2, yet F2 comes first: the order is the writer's, not that of the
// assignments. C1 and C5 are missing from the expected bytes because 15 is the default of both.
TEST(ConfigWrite, CanonicalFormInKeyOrderWithoutDefaults) {
  // Starting from the parsed defaults means that only what is set below can show up in the output.
  ConfigSettings s = ParseConfigLines({});
  s.Macro(9) = "Nine";
  s.Macro(2) = "Two";
  s.topic = "Topic";
  s.commandLine = "/Q";
  s.accessLevel = {5, "5"};
  s.startDelay = {4, "4"};
  s.chatMessage = "Hi";
  s.maxTime = {600, "600"};
  s.lineColors = {15, 14, 12, 4};
  s.chatColors = {15, 10};
  s.titleFont = 1;
  EXPECT_EQ(ConfigFileBytes(s),
            "F2:Two\r\nF9:Nine\r\nTS:Topic\r\nCL:/Q\r\nAC:5\r\nDE:4\r\nSY:Hi\r\nMS:600\r\n"
            "C2:14\r\nC3:12\r\nC4:4\r\nC6:10\r\nTT:1\r\n");
}

TEST(ConfigWrite, DefaultTextsAreNotWritten) {
  ConfigSettings s = ParseConfigLines({});
  s.accessLevel = {0, "0"};
  // The spelling does not matter: "03" has the default value 3 and is left out as well.
  s.startDelay = {3, "03"};
  s.maxTime = {300, "300"};
  s.titleFont = 2;
  EXPECT_EQ(ConfigFileBytes(s), "");
}

// The lines are given out of order and with a lower-case key, so the file must differ from them
// while the settings stay equal. The values lie within their limits and off their defaults; a
// default would be missing from the expected bytes.
TEST(ConfigFile, RoundTripKeepsEverySetting) {
  TempDir dir;
  WorkDir work(dir.Path());
  ConfigSettings s = ParseConfigLines({"ts:Hello", "F1:Macro one", "AC:25", "MS:7200", "C1:13",
                                       "C5:2", "SY:Chat", "CL:/L /Q", "DE:7", "TT:1"});
  WriteConfigFile(work, s);
  EXPECT_EQ(ReadConfigFile(work), s);
  EXPECT_EQ(ReadBytes(work / kConfigFileName),
            "F1:Macro one\r\nTS:Hello\r\nCL:/L /Q\r\nAC:25\r\nDE:7\r\nSY:Chat\r\nMS:7200\r\n"
            "C1:13\r\nC5:2\r\nTT:1\r\n");
}

TEST(ConfigFile, AllDefaultsLeaveNoFileAndAnEmptyFileIsRemovedOnReading) {
  TempDir dir;
  WorkDir work(dir.Path());
  // An old file has to be there first, or the check could not tell a removal from a file that was
  // never written.
  WriteBytes(work / kConfigFileName, "TS:old\r\n");
  WriteConfigFile(work, ParseConfigLines({}));
  EXPECT_FALSE(std::filesystem::exists(work / kConfigFileName));

  WriteBytes(work / kConfigFileName, "");
  // Reading has a side effect: an empty file gives the defaults and is deleted on the way.
  EXPECT_EQ(ReadConfigFile(work), ParseConfigLines({}));
  EXPECT_FALSE(std::filesystem::exists(work / kConfigFileName));
}

// The default switches hide the names as the door's reading of them does: any delimiter, any
// case, and nothing after a help word.
TEST(ConfigFile, SwitchesHideNamesAsTheDoorReadsThem) {
  // Only the whole words U and UNKNOWN hide the names, so /UN and /USER do not. Order counts with
  // a help word: "/? /U" stops before the U, while "/Q /U /?" has already met it.
  const struct {
    const char* switches;
    bool hidden;
  } cases[] = {
      {"", false},    {"/U", true},     {"u", true},      {"/Q/UNKNOWN", true}, {"-r1,u", true},
      {"/UN", false}, {"/USER", false}, {"/? /U", false}, {"HELP U", false},    {"/Q /U /?", true},
  };
  for (const auto& c : cases) EXPECT_EQ(SwitchesHideNames(c.switches), c.hidden) << c.switches;
}

}  // namespace
}  // namespace brim::test
