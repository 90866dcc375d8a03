// The random maker's built-in lists: their counts and the rules their items keep.

#include "utilities/maker_lists.h"

#include <gtest/gtest.h>

#include <set>

#include "shared/dates.h"

namespace brim::test {
namespace {

// Takes the next count items from where the reader stands. Running out gives "<missing>" instead
// of an access to an empty optional, so a list that is too short fails in the caller's
// comparisons.
std::vector<std::string> ReadItems(int count, MakerDataReader& reader) {
  std::vector<std::string> items;
  for (int i = 0; i < count; ++i) items.push_back(reader.Next().value_or("<missing>"));
  return items;
}

TEST(MakerLists, StorageLinesBeginWithABlankAndStayShort) {
  for (const char* line : MakerDataLines()) {
    std::string_view text(line);
    EXPECT_LE(text.size(), 130u) << text;
    EXPECT_EQ(text.substr(0, 1), " ") << text;
    EXPECT_EQ(text.find('~'), std::string_view::npos) << text;
  }
}

// One reader goes through the lists in their stored order, so a wrong count shifts the items of
// the lists behind it, and the final check catches leftovers.
TEST(MakerLists, MonthNamesThenTheThreeListsWithNothingAfter) {
  MakerDataReader reader(MakerDataLines());
  const auto months = ReadItems(kMakerMonthItems, reader);
  for (int m = 0; m < kMakerMonthItems; ++m) EXPECT_EQ(months[m], kMonthNames[m]);

  struct List {
    int count;
    size_t longest;
  };
  for (List list : {List{kFirstNameCount, 11}, List{kLastNameCount, 11}, List{kTaglineCount, 61}}) {
    const auto items = ReadItems(list.count, reader);
    // A set drops repeats, so equal sizes mean that no item occurs twice.
    EXPECT_EQ(std::set<std::string>(items.begin(), items.end()).size(), items.size());
    for (const auto& item : items) {
      EXPECT_FALSE(item.empty());
      EXPECT_LE(item.size(), list.longest) << item;
      EXPECT_NE(item.back(), ' ') << item;
      // The upper limit of 125 leaves out the tilde, 126, as well as DEL and the bytes above it.
      for (char ch : item) EXPECT_TRUE(ch >= 32 && ch <= 125) << item;
    }
  }
  EXPECT_FALSE(reader.Next());
}

// The blank that starts a storage line or follows a comma is not part of the item, but the one
// inside "b c" is. An empty line and a trailing comma add no empty items, so three lines give four
// items.
TEST(MakerLists, ReaderSplitsAtCommasAndLineEnds) {
  const std::array<const char*, 3> lines{" a, b c,d", "", " e,"};
  MakerDataReader reader(lines);
  EXPECT_EQ(ReadItems(4, reader), (std::vector<std::string>{"a", "b c", "d", "e"}));
  EXPECT_FALSE(reader.Next());
}

}  // namespace
}  // namespace brim::test
