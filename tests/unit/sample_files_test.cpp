// The sample BRIMQUIL.CFG, BQFILTER.DAT and DORINFO1.DEF that the package installs for sysops
// to copy: plain CP437 text with CR LF line ends that the programs read as written.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/config_file.h"
#include "shared/files.h"
#include "shared/filter_words.h"
#include "support/scenario.h"

namespace brim {
namespace {

const std::filesystem::path kSamples = BRIM_SOURCE_DIR "/examples";

void ExpectCrLfText(const std::string& bytes) {
  ASSERT_FALSE(bytes.empty());
  EXPECT_TRUE(bytes.ends_with("\r\n"));
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(bytes[i]);
    EXPECT_TRUE(ch < 128) << "byte " << i;
    if (ch == '\n') {
      EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "byte " << i;
    }
    if (ch == '\r') {
      EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "byte " << i;
    }
  }
}

TEST(SampleFiles, TheConfigurationHasEveryKeyInTheWritersOrderAndReadsAsWritten) {
  const std::filesystem::path file = kSamples / "BRIMQUIL.CFG";
  ExpectCrLfText(test::ReadBytes(file));
  const std::vector<std::string> lines = ReadLines(file, kConfigLineLimit);
  std::vector<std::string> keys;
  for (const std::string& line : lines) keys.push_back(line.substr(0, 3));
  EXPECT_EQ(keys, (std::vector<std::string>{"F1:", "F2:", "F3:", "F4:", "F5:", "F6:", "F7:", "F8:",
                                            "F9:", "TS:", "CL:", "AC:", "DE:", "SY:", "MS:", "C1:",
                                            "C2:", "C3:", "C4:", "C5:", "C6:", "TT:"}));

  // Written back, the file loses only the lines that stand at their defaults: nothing was cut
  // or misread on the way.
  std::string expected;
  for (const std::string& line : lines) {
    if (line.starts_with("F") || line.starts_with("TS:") || line.starts_with("CL:") ||
        line.starts_with("SY:")) {
      expected += line + "\r\n";
    }
  }
  EXPECT_EQ(ConfigFileBytes(ParseConfigLines(lines)), expected);
}

TEST(SampleFiles, TheFilterWordsAreItsFewWordsAndEveryOtherLineIsAComment) {
  const std::filesystem::path file = kSamples / "BQFILTER.DAT";
  ExpectCrLfText(test::ReadBytes(file));
  std::vector<std::string> words;
  for (const std::string& line : ReadLines(file, 2000)) {
    if (auto word = FilterFileEntry(line)) words.push_back(*word);
  }
  EXPECT_EQ(words, (std::vector<std::string>{" WAREZ", " CRACKED ", "FREE ###-####",
                                             "VISIT MY BOARD AT"}));
}

// A guest caller for trying the door by hand (--listen, socat, inetd): served on the line,
// with the time and the access to post.
TEST(SampleFiles, TheDropFileIsAGuestWhoMayPost) {
  const std::string bytes = test::ReadBytes(kSamples / "DORINFO1.DEF");
  ExpectCrLfText(bytes);
  test::DoorScenario s;
  s.Write("DORINFO1.DEF", bytes);
  s.platform.OnScreenKeys("Post a AutoMessage", {"N"});
  s.door = std::make_unique<Door>(
      s.platform, DoorOptions{"/Q /KEEP", WorkDir(s.dir.Path()), "DORINFO1.DEF", 0, true});
  EXPECT_EQ(s.Run(), 0);
  const CallerInfo& caller = s.door->Caller();
  EXPECT_EQ(caller.SessionMode, "REMOTE");
  EXPECT_EQ(caller.FirstName + " " + caller.LastName, "GUEST CALLER");
  EXPECT_EQ(caller.GraphicsMode, "1");
  EXPECT_EQ(s.door->Board().EndState, "ABORTED");  // asked, and declined: not shown the board only
  EXPECT_EQ(s.Read("DORINFO1.DEF"), bytes);
}

}  // namespace
}  // namespace brim
