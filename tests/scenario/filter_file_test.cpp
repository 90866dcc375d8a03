// The filter word file as start-up reads and lists it, and its words at work.

#include <gtest/gtest.h>

#include "scenario/visit.h"
#include "shared/activity_log.h"
#include "shared/filter_words.h"
#include "support/door_probe.h"

namespace brim::test {
namespace {

// Puts a filter word file in the visit's folder, runs the door and checks both what start-up lists
// and what the door keeps. The listing is captured by a hook while it is on the screen; the word
// list and the end state are read from the door after the run. Rows are counted from 1, so that
// tests can compare one note's place with another's.
int RowOf(const std::string& screen, std::string_view text) {
  int row = 1;
  for (size_t at = 0; at < screen.size(); at = screen.find('\n', at) + 1, ++row) {
    if (screen.substr(at, screen.find('\n', at) - at).find(text) != std::string::npos) return row;
  }
  return 0;
}

TEST(FilterFile, WordsAreListedInTwoColumnsAndCatchPosts) {
  DoorScenario s;
  // Six lines give three words: the remark lines and the blank one are skipped, outer spaces are
  // trimmed, letters become capitals, 4 becomes #, ! becomes I, and each ~ becomes a space that is
  // kept.
  s.Write(kFilterFileName,
          "; my words\r\nREM list\r\n\r\n   hello world   \r\nbuy 4 sale!\r\n~w~\r\n");
  std::string shot;
  s.platform.WhenScreenShows("LOCAL Viewing Only", [&](FakePlatform& p) { shot = p.ScreenText(); });
  PostWith(s, "Hello World\rS");
  s.Run();
  int row = RowOf(shot, "  1 - [HELLO WORLD]");
  ASSERT_GT(row, 0) << shot;
  EXPECT_EQ(RowOf(shot, "\xFE Searching for... BQFILTER.DAT"), row - 2);
  EXPECT_EQ(RowOf(shot, "\xFE Reading BQFILTER.DAT..."), row - 1);
  // Starts two characters before the label, so the columns begin at offsets 2 and 41 of the row.
  std::string line = shot.substr(shot.find("  1 - [HELLO WORLD]") - 2, 80);
  EXPECT_EQ(line.substr(2, 19), "  1 - [HELLO WORLD]");
  EXPECT_EQ(line.substr(41, 19), "  2 - [BUY # SALEI]");
  // The third word's row is ended before the next note.
  EXPECT_EQ(RowOf(shot, "  3 - [ W ]"), row + 1);
  EXPECT_EQ(RowOf(shot, "Searching for... DOOR32.SYS"), row + 2);
  EXPECT_EQ(s.door->Board().EndState, "ABORTED");
  // A plain N also ends as ABORTED; this text ties the end to the word file.
  EXPECT_NE(s.Read(kMessageFileName).find("DATA WORD"), std::string::npos);
}

TEST(FilterFile, AnEmptyFileIsDeletedAndOnlySearchedFor) {
  DoorScenario s;
  s.Write(kFilterFileName, "");
  std::string shot;
  s.platform.WhenScreenShows("LOCAL Viewing Only", [&](FakePlatform& p) { shot = p.ScreenText(); });
  s.platform.OnScreenKeys("Post a AutoMessage", {"N"});
  s.Run();
  EXPECT_FALSE(s.Exists(kFilterFileName));
  EXPECT_GT(RowOf(shot, "Searching for... BQFILTER.DAT"), 0);
  EXPECT_EQ(RowOf(shot, "Reading BQFILTER.DAT"), 0);
}

TEST(FilterFile, AtMost999WordsAreTaken) {
  DoorScenario s;
  std::string file;
  for (int i = 0; i < 1200; ++i) file += "w" + std::to_string(i) + "\r\n";
  s.Write(kFilterFileName, file);
  s.platform.OnScreenKeys("Post a AutoMessage", {"N"});
  s.Run();
  const std::vector<std::string>& words = DoorProbe(*s.door).filter().CustomWords;
  ASSERT_EQ(words.size(), 999u);
  // The 999th word is w998, with each digit turned into #. Since w0 to w9 all become W#, the count
  // of 999 also shows that duplicates are kept.
  EXPECT_EQ(words.back(), "W###");
}

TEST(FilterFile, ReadingStopsWhenTheTextMemoryRunsLow) {
  DoorScenario s;
  std::string file;
  // 999 words stay within the count limit, so only memory can stop the reading.
  for (int i = 0; i < 999; ++i) file += std::string(30, 'a' + i % 26) + "\r\n";
  s.Write(kFilterFileName, file);
  std::string shot;
  s.platform.WhenScreenShows("[Reading Aborted]", [&](FakePlatform& p) { shot = p.ScreenText(); });
  s.platform.OnScreenKeys("Post a AutoMessage", {"N"});
  s.Run();
  size_t taken = DoorProbe(*s.door).filter().CustomWords.size();
  EXPECT_GT(taken, 900u);
  EXPECT_LT(taken, 999u);
  // Two words fill a row, so an even count means that the last row was complete.
  EXPECT_EQ(taken % 2, 0u);
  size_t at = shot.find("\xFE Low Memory for BQFILTER.DAT Data: ");
  ASSERT_NE(at, std::string::npos) << shot;
  EXPECT_NE(shot.find(" bytes [Reading Aborted]", at), std::string::npos);
  // The last word listed ended its row, so the notice stands at the start of the next one.
  EXPECT_EQ(at == 0 || shot[at - 1] == '\n', true);
}

}  // namespace
}  // namespace brim::test
