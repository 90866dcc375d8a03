// The random AutoMessage maker: its lists loaded with progress, re-rolls of each part, accepted
// messages appended to the store.

#include <gtest/gtest.h>

#include <deque>
#include <regex>
#include <set>

#include "shared/store.h"
#include "support/util_scenario.h"
#include "utilities/maker_lists.h"

namespace brim::test {
namespace {

constexpr const char* kMakerPrompt = "Randomizing AutoMessage Maker (A/F/L/M/[Q]) >>";

// The screen when each answer was typed.
using Snapshots = std::vector<std::vector<std::string>>;

// Types the answers one by one at the maker's prompt. After an accepted message the old screen
// stays up during the short wait, which a key would cut short, so each answer waits for the
// fresh screen.
void AnswerMaker(FakePlatform& platform, std::deque<std::string> answers, Snapshots& shots) {
  platform.WhenScreenShows(kMakerPrompt, [answers, &shots](FakePlatform& p) mutable {
    if (p.ScreenShows("Saving AutoMessage.")) {
      AnswerMaker(p, answers, shots);
      return;
    }
    shots.push_back(RowsTrimmed(p));
    p.keyboard.keys.push_back(answers.front());
    answers.pop_front();
    if (!answers.empty()) AnswerMaker(p, answers, shots);
  });
}

std::set<std::string> Taglines() {
  MakerDataReader reader(MakerDataLines());
  for (int i = 0; i < kMakerMonthItems + kFirstNameCount + kLastNameCount; ++i) reader.Next();
  std::set<std::string> taglines;
  for (int i = 0; i < kTaglineCount; ++i) taglines.insert(reader.Next().value_or(""));
  return taglines;
}

TEST(Maker, ThreeAcceptedIntoNineStoredLeaveTheNineNewest) {
  UtilScenario s;
  s.Write(kStoreFileName, StoreLines(1, 9));
  s.Script({{"Your Choice", "R"}});
  Snapshots shots;
  AnswerMaker(s.platform, {"a", "A", "a", "q"}, shots);
  bool aborted = false;
  s.platform.Watch("Aborted AutoMessage.", [&](FakePlatform&) { aborted = true; });
  EXPECT_EQ(s.Run(), 0);
  EXPECT_TRUE(aborted);
  ASSERT_EQ(shots.size(), 4u);

  const std::string store = s.Read(kStoreFileName);
  ASSERT_TRUE(store.starts_with(StoreLines(4, 9))) << store;
  const std::regex record("([A-Za-z'-]+) ([A-Za-z'-]+)~01-05-1996~([^~\r\n]+)\r\n");
  const std::set<std::string> taglines = Taglines();
  std::string rest = store.substr(StoreLines(4, 9).size());
  for (int n = 0; n < 3; ++n) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(rest, m, record, std::regex_constants::match_continuous)) << rest;
    EXPECT_TRUE(taglines.contains(m[3].str())) << m[3];
    // The record is the one the screen showed when it was accepted.
    EXPECT_NE(RowReading(shots[static_cast<size_t>(n)], m[3].str()), 0) << m[3];
    EXPECT_NE(RowReading(shots[static_cast<size_t>(n)],
                         "Posted By: " + m[1].str() + " " + m[2].str() + " on January 5, 1996"),
              0);
    rest = m.suffix();
  }
  EXPECT_EQ(rest, "");
}

TEST(Maker, ListsLoadWithTheirProgress) {
  UtilScenario s;
  s.Script({{"Your Choice", "R"}, {kMakerPrompt, "Q"}});
  std::vector<std::string> loaded;
  s.platform.Watch("216 of 216 [100.0%]", [&](FakePlatform& p) { loaded = RowsTrimmed(p); });
  s.Run();
  for (const char* row : {"* Reading Fake First Name Data List...286 of 286 [100.0%]",
                          "* Reading Fake Last Name Data List....390 of 390 [100.0%]",
                          "* Reading Fake AutoPost Data List.....216 of 216 [100.0%]"}) {
    EXPECT_NE(RowReading(loaded, Glyphs(row)), 0) << row << testing::PrintToString(loaded);
  }
  EXPECT_FALSE(s.Exists(kStoreFileName));
}

struct Shown {
  std::string first, last, message;
  int promptRow;
};

Shown Read(const std::vector<std::string>& rows) {
  static const std::regex name("Posted By: (\\S+) (\\S+) on January 5, 1996");
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    std::smatch m;
    if (std::regex_match(rows[i], m, name)) {
      int prompt = 0;
      for (size_t r = i; r < rows.size(); ++r) {
        if (rows[r].starts_with(kMakerPrompt)) prompt = static_cast<int>(r) + 1;
      }
      return {m[1], m[2], rows[i + 1], prompt};
    }
  }
  ADD_FAILURE() << testing::PrintToString(rows);
  return {};
}

TEST(Maker, EachKeyRerollsOnlyItsPartAndEnterQuitsWithoutSaving) {
  UtilScenario s;
  s.Script({{"Your Choice", "R"}});
  Snapshots shots;
  AnswerMaker(s.platform, {"F", "l", "M", "z", "\r"}, shots);
  bool aborted = false;
  s.platform.Watch("Aborted AutoMessage.", [&](FakePlatform&) { aborted = true; });
  s.Run();
  EXPECT_TRUE(aborted);
  ASSERT_EQ(shots.size(), 5u);
  std::vector<Shown> shown;
  for (const auto& shot : shots) shown.push_back(Read(shot));
  // After F only the first name changed; after L only the last; after M only the message.
  EXPECT_NE(shown[1].first, shown[0].first);
  EXPECT_EQ(shown[1].last, shown[0].last);
  EXPECT_EQ(shown[1].message, shown[0].message);
  EXPECT_EQ(shown[2].first, shown[1].first);
  EXPECT_NE(shown[2].last, shown[1].last);
  EXPECT_EQ(shown[2].message, shown[1].message);
  EXPECT_EQ(shown[3].first, shown[2].first);
  EXPECT_EQ(shown[3].last, shown[2].last);
  EXPECT_NE(shown[3].message, shown[2].message);
  // Another key changes nothing, and the prompt comes back on its row.
  EXPECT_EQ(shown[4].first, shown[3].first);
  EXPECT_EQ(shown[4].last, shown[3].last);
  EXPECT_EQ(shown[4].message, shown[3].message);
  EXPECT_NE(shown[4].promptRow, 0);
  EXPECT_EQ(shown[4].promptRow, shown[3].promptRow);
  EXPECT_FALSE(s.Exists(kStoreFileName));
}

}  // namespace
}  // namespace brim::test
