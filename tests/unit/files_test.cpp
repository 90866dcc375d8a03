// The file layer: line ends, probing, atomic rewrites.

#include "shared/files.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/scenario.h"

namespace brim::test {
namespace {

TEST(Files, LinesEndAtCrLfLoneCrOrBareLf) {
  TempDir dir;
  auto file = dir.Path() / "F";
  // CR LF counts as one line end, so only the doubled one before "e" makes an empty line. The "e"
  // has no end and still counts as a line.
  WriteBytes(file, "a\r\nb\nc\rd\r\n\r\ne");
  EXPECT_EQ(ReadLines(file, 100), (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
  EXPECT_EQ(ReadLines(file, 2), (std::vector<std::string>{"a", "b"}));
  WriteBytes(file, "only\r\n");
  // A line end at the close of the file starts no further, empty line.
  EXPECT_EQ(ReadLines(file, 100), (std::vector<std::string>{"only"}));
  // A missing file reads as no lines instead of throwing.
  EXPECT_TRUE(ReadLines(dir.Path() / "missing", 100).empty());
}

// What exceeds the limit is dropped: the other 9950 characters do not come back as a second line,
// and reading goes on after the line end.
TEST(Files, LongLinesAreCut) {
  TempDir dir;
  auto file = dir.Path() / "F";
  WriteBytes(file, std::string(10000, 'x') + "\r\nnext");
  auto lines = ReadLines(file, 100, 50);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 50u);
  EXPECT_EQ(lines[1], "next");
}

// An empty file counts as missing and is deleted by the probe itself; a single byte is enough for
// a file to count.
TEST(Files, ProbeRemovesAnEmptyFileAndCreatesNothing) {
  TempDir dir;
  WorkDir work(dir.Path());
  EXPECT_FALSE(ProbeFile(work, work / "NONE.DAT"));
  EXPECT_FALSE(std::filesystem::exists(work / "NONE.DAT"));
  WriteBytes(work / "EMPTY.DAT", "");
  EXPECT_FALSE(ProbeFile(work, work / "EMPTY.DAT"));
  EXPECT_FALSE(std::filesystem::exists(work / "EMPTY.DAT"));
  WriteBytes(work / "FULL.DAT", "x");
  EXPECT_TRUE(ProbeFile(work, work / "FULL.DAT"));
}

TEST(Files, RewriteReplacesWholeAndLeavesNoTemporaryFile) {
  TempDir dir;
  auto file = dir.Path() / "S.DAT";
  WriteBytes(file, "old\r\n");
  RewriteFile(file, "new\r\n");
  EXPECT_EQ(ReadBytes(file), "new\r\n");
  // Empty content means no file: the old one is removed, not left behind with zero bytes.
  RewriteFile(file, "");
  EXPECT_FALSE(std::filesystem::exists(file));
  // Covers both rewrites: a temporary file left by either would still be in the folder.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// The folder is not created on the way; callers have to make sure that it exists.
TEST(Files, RewriteIntoAMissingFolderFailsAsAFileError) {
  TempDir dir;
  EXPECT_THROW(RewriteFile(dir.Path() / "no" / "S.DAT", "x"), FileError);
}

TEST(Files, AListingNamesTheWantedEntriesAndTellsPlainFilesFromLinksAndFolders) {
  TempDir dir;
  WriteBytes(dir.Path() / "a.pkt", "x");
  WriteBytes(dir.Path() / "skipped.txt", "x");
  std::filesystem::create_directory(dir.Path() / "b.pkt");
  // The target is a plain file, yet the entry is not one: the link itself is judged, not what it
  // leads to.
  std::filesystem::create_symlink("a.pkt", dir.Path() / "c.pkt");
  std::vector<FolderEntry> entries = ListFolder(
      dir.Path(), [](const std::string& name) { return name.ends_with(".pkt"); }, 10);
  // A folder lists its entries in no fixed order, so they are sorted before they are checked by
  // index.
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& x, const FolderEntry& y) { return x.name < y.name; });
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "a.pkt");
  EXPECT_TRUE(entries[0].plainFile);
  EXPECT_EQ(entries[1].name, "b.pkt");
  EXPECT_FALSE(entries[1].plainFile);
  EXPECT_EQ(entries[2].name, "c.pkt");
  EXPECT_FALSE(entries[2].plainFile);
  // The folder holds four entries, so the limit is what ends this listing.
  EXPECT_EQ(ListFolder(
                dir.Path(), [](const std::string&) { return true; }, 2)
                .size(),
            2u);
  // Unlike ReadLines on a missing file, a missing folder throws and does not pass for an empty
  // one.
  EXPECT_THROW(ListFolder(
                   dir.Path() / "missing", [](const std::string&) { return true; }, 2),
               FileError);
}

// The limit is inclusive: five bytes fit a limit of 5. A larger file gives nullopt and no partial
// text, while a link or a missing file throws, so a caller can tell the two outcomes apart.
TEST(Files, ASmallFileIsReadWholeALargerOneNotAtAllAndALinkIsRefused) {
  TempDir dir;
  WriteBytes(dir.Path() / "F", "12345");
  EXPECT_EQ(ReadSmallFile(dir.Path() / "F", 5), std::optional<std::string>("12345"));
  EXPECT_EQ(ReadSmallFile(dir.Path() / "F", 4), std::nullopt);
  std::filesystem::create_symlink("F", dir.Path() / "L");
  EXPECT_THROW(ReadSmallFile(dir.Path() / "L", 5), FileError);
  EXPECT_THROW(ReadSmallFile(dir.Path() / "missing", 5), FileError);
}

}  // namespace
}  // namespace brim::test
