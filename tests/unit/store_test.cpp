// The AutoMessage store: reading for the board, the record checks, removals, deletions and the
// save rewrite.

#include "shared/store.h"

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace brim::test {
namespace {

struct StoreFixture : ::testing::Test {
  // Goes past the store straight to the file, so a test can also play another node between a load
  // and a change.
  void Write(std::string_view bytes) { WriteBytes(dir.Path() / kStoreFileName, bytes); }
  std::string Read() { return ReadBytes(dir.Path() / kStoreFileName); }
  bool Exists() { return std::filesystem::exists(dir.Path() / kStoreFileName); }
  std::string Lines(int from, int to) {
    std::string bytes;
    for (int i = from; i <= to; ++i) bytes += StoreLine("P" + std::to_string(i), "t");
    return bytes;
  }
  // The order matters: work is built from dir and store from work, so each must follow the one it
  // needs.
  TempDir dir;
  WorkDir work{dir.Path()};
  AutoMessageStore store{work};
};

TEST_F(StoreFixture, MissingAndEmptyStoresAreEmptyAndLeaveNoFile) {
  EXPECT_FALSE(store.LoadBoardLines());
  EXPECT_FALSE(Exists());
  Write("");
  EXPECT_FALSE(store.LoadBoardLines());
  EXPECT_FALSE(Exists());
}

TEST_F(StoreFixture, BoardReadsSeventeenUsableCleanedLines) {
  Write("junk without tilde\r\n\r\n" + Lines(1, 20));
  ASSERT_TRUE(store.LoadBoardLines());
  // BoardCount is the last filled index: 17 lines read give 16. The junk and the empty line take
  // no index, so P1 is at 0.
  EXPECT_EQ(store.BoardCount, 16);
  EXPECT_EQ(store.BoardLines[0], "P1~01-05-1996~t");
  EXPECT_EQ(store.BoardLines[16], "P17~01-05-1996~t");
}

TEST_F(StoreFixture, LinesAreCutAndCleanedAndAcceptBareLineFeeds) {
  // The cut comes before the trimming: trimmed first, the 315 characters would end as 255, not
  // 253. The second line loses its control byte and outer blanks, and needs no line feed at its
  // end.
  Write("  A~01-05-1996~" + std::string(300, 'x') + "\n B\x01~01-05-1996~y \r");
  ASSERT_TRUE(store.LoadBoardLines());
  EXPECT_EQ(store.BoardLines[0].size(), 253u);  // cut to 255, then the two blanks trimmed
  EXPECT_EQ(store.BoardLines[1], "B~01-05-1996~y");
}

TEST(StoreRecord, ChecksOfARecordLine) {
  const struct {
    const char* line;
    bool valid;
    const char* poster;
    const char* text;
  } cases[] = {
      {"Bob~01-05-1996~hi", true, "Bob", "hi"},
      {"~01-05-1996~hi", true, "UNKNOWN", "hi"},
      {"Bob~13-01-1996~hi", false, "", ""},
      {"Bob~00-01-1996~hi", false, "", ""},
      {"Bob~01-32-1996~hi", false, "", ""},
      {"Bob~01-05-1994~hi", false, "", ""},  // two years before
      {"Bob~01-05-1995~hi", true, "Bob", "hi"},
      {"Bob~01-05-2030~hi", true, "Bob", "hi"},
      {"Bob~01-05-1996~", false, "", ""},
      {"Bob~01-05-1996~   ", false, "", ""},
      {"Bob~01-05-1996", false, "", ""},
      {"Bob 01-05-1996 hi", false, "", ""},
      {"Bob~01-05-1996~a~b", true, "Bob", "a~b"},
      {"Bob~xx-05-1996~hi", false, "", ""},
  };
  for (const auto& c : cases) {
    // Years are checked against the 1996 passed here: 1995 is accepted, 1994 is not, and 2030
    // still is. Only the first two tildes split the line, so a third stays in the text.
    auto record = AutoMessageStore::ParseBoardRecord(c.line, 1996);
    EXPECT_EQ(record.has_value(), c.valid) << c.line;
    if (record && c.valid) {
      EXPECT_EQ(record->Poster, c.poster) << c.line;
      EXPECT_EQ(record->Text, c.text) << c.line;
    }
  }
  auto longText = AutoMessageStore::ParseBoardRecord("A~01-05-1996~" + std::string(90, 'z'), 1996);
  ASSERT_TRUE(longText);
  EXPECT_EQ(longText->Text.size(), 76u);
}

TEST_F(StoreFixture, RemovingABoardLineRewritesWithoutItAndWithoutSkippedLines) {
  Write("no tilde\r\n" + StoreLine("A", "a") + "Bob~13-01-1996~hi\r\n" + StoreLine("C", "c"));
  ASSERT_TRUE(store.LoadBoardLines());
  // Index 1 is Bob, since the line without a tilde got no index. His slot is emptied, not closed
  // up, so C does not move into it.
  store.RemoveBoardLine(1);
  EXPECT_EQ(Read(), StoreLine("A", "a") + StoreLine("C", "c"));
  EXPECT_EQ(store.BoardLines[1], "");
}

TEST_F(StoreFixture, RemovingKeepsARecordAnotherNodeAddedMeanwhile) {
  Write(StoreLine("A", "a") + "Bob~13-01-1996~hi\r\n");
  ASSERT_TRUE(store.LoadBoardLines());
  Write(StoreLine("A", "a") + "Bob~13-01-1996~hi\r\n" + StoreLine("New", "n"));
  // The rewrite has to work from the file as it is now: New is not among the lines loaded above
  // and would otherwise be lost.
  store.RemoveBoardLine(1);
  EXPECT_EQ(Read(), StoreLine("A", "a") + StoreLine("New", "n"));
}

TEST_F(StoreFixture, DeletingTheOldestLineWhateverItHolds) {
  Write("garbage\r\n\r\n" + StoreLine("A", "a"));
  // The first line goes even though it is no record. Deleting the only line removes the file, and
  // a call without a file does nothing.
  store.DeleteOldestPost();
  EXPECT_EQ(Read(), "\r\n" + StoreLine("A", "a"));  // empty lines are kept as they are
  Write(StoreLine("A", "a"));
  store.DeleteOldestPost();
  EXPECT_FALSE(Exists());
  store.DeleteOldestPost();
  EXPECT_FALSE(Exists());
}

TEST_F(StoreFixture, DeletingAll) {
  Write(Lines(1, 3));
  store.DeleteAllPosts();
  EXPECT_FALSE(Exists());
  store.DeleteAllPosts();
  EXPECT_FALSE(Exists());
}

TEST_F(StoreFixture, SaveKeepsTheBoardsWindow) {
  const CivilDate today{1996, 1, 5};
  // 20 lines: the board read 17 (indexes 0-16) and showed 11-16; the save keeps 12-16.
  Write(Lines(1, 20));
  ASSERT_TRUE(store.LoadBoardLines());
  // BoardCount is 16, so this gives 11. Index 12 holds P13, so the five kept records are P13 to
  // P17.
  store.FirstShown = store.BoardCount - 5;
  store.AppendPost("Me", "new", today, 5);
  EXPECT_EQ(Read(), Lines(13, 17) + StoreLine("Me", "new"));
  // Three lines: all kept.
  Write(Lines(1, 3));
  ASSERT_TRUE(store.LoadBoardLines());
  store.FirstShown = 0;
  store.AppendPost("Me", "new", today, 5);
  EXPECT_EQ(Read(), Lines(1, 3) + StoreLine("Me", "new"));
}

TEST_F(StoreFixture, SaveWithoutAStoreAndWithALongPoster) {
  // No load comes first: the save creates the file itself and cuts the poster to 80 characters.
  store.AppendPost(std::string(90, 'p'), "t", CivilDate{2000, 10, 10}, 5);
  EXPECT_EQ(Read(), std::string(80, 'p') + "~10-10-2000~t\r\n");
}

TEST_F(StoreFixture, SaveAfterAnotherNodeSavedKeepsItsRecord) {
  const CivilDate today{1996, 1, 5};
  Write(Lines(1, 20));
  ASSERT_TRUE(store.LoadBoardLines());
  store.FirstShown = store.BoardCount - 5;  // 11, from the 17 lines the board saw
  // Meanwhile another node saved: the store holds its window of six.
  Write(Lines(13, 17) + StoreLine("Other", "o"));
  // FirstShown is past the end of the six lines now in the file, so it cannot pick the window
  // here: the newest five stay and P13 drops out.
  store.AppendPost("Me", "new", today, 5);
  EXPECT_EQ(Read(), Lines(14, 17) + StoreLine("Other", "o") + StoreLine("Me", "new"));
}

}  // namespace
}  // namespace brim::test
