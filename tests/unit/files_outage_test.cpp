// The file layer on a folder whose server went away: which failures are an outage, what an
// outage looks like to the callers, and what became of an append whose outcome it hid.

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "shared/files.h"
#include "support/file_faults.h"
#include "support/scenario.h"

namespace brim::test {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kExt4 = 0xEF53, kTmpfs = 0x01021994, kOverlay = 0x794C7630;
constexpr int64_t kNfs = 0x6969, kFuse = 0x65735546, kCifs = 0xFF534D42, kCeph = 0x00C36400;

TEST(Outage, OnlyANetworkClientsReasonsAreAnOutageAndEioOnlyOnANetworkFileSystem) {
  struct Case {
    int error;
    int64_t type;
    bool outage;
  };
  const Case cases[] = {
      {ENOTCONN, kFuse, true},    {ENOTCONN, kExt4, true},    {EBADFD, kFuse, true},
      {EHOSTDOWN, kCifs, true},   {EHOSTUNREACH, kNfs, true}, {ENETUNREACH, kNfs, true},
      {ENETDOWN, kCeph, true},    {ECONNRESET, kFuse, true},  {ECONNABORTED, kFuse, true},
      {ECONNREFUSED, kNfs, true}, {ETIMEDOUT, kNfs, true},    {EIO, kNfs, true},
      {EIO, kFuse, true},         {EIO, kCifs, true},         {EIO, kCeph, true},
      {EIO, kExt4, false},        {EIO, kTmpfs, false},       {EIO, kOverlay, false},
      {ENOSPC, kNfs, false},      {EDQUOT, kFuse, false},     {EACCES, kNfs, false},
      {EROFS, kCifs, false},      {ENOENT, kFuse, false},     {ESTALE, kNfs, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsOutageOn(c.error, c.type), c.outage)
        << std::strerror(c.error) << " on type 0x" << std::hex << c.type;
  }
}

TEST(Outage, AFolderOutOfReachIsAnOutageNamingTheFileAndALocalDisksEioIsNot) {
  TempDir dir;
  const fs::path store = dir.Path() / "BRIMQUIL.DAT";
  WriteBytes(store, "old\r\n");
  {
    FileFaults faults([](int) { return ENOTCONN; });
    try {
      RewriteFile(store, "new\r\n");
      ADD_FAILURE() << "no failure";
    } catch (const FolderOutage& outage) {
      EXPECT_EQ(outage.File(), store);
      EXPECT_EQ(outage.Error(), ENOTCONN);
      EXPECT_NE(std::string(outage.what()).find(std::strerror(ENOTCONN)), std::string::npos);
    }
    // A look at a file of a folder out of reach is no verdict that the file is missing.
    EXPECT_THROW(ReadLines(store, 10), FolderOutage);
  }
  FileFaults faults([](int) { return EIO; });  // the test's folder is on a local disk
  try {
    AppendToFile(store, "more\r\n");
    ADD_FAILURE() << "no failure";
  } catch (const FolderOutage&) {
    ADD_FAILURE() << "a local disk's EIO taken for an outage";
  } catch (const FileError& failure) {
    EXPECT_NE(std::string(failure.what()).find(std::strerror(EIO)), std::string::npos);
  }
  EXPECT_EQ(ReadBytes(store), "old\r\n");
}

TEST(Outage, ALookAtAFileOfAFolderOutOfReachIsAnOutageNotAMissingFile) {
  TempDir dir;
  WorkDir work(dir.Path());
  FileFaults faults([](int) { return ENOTCONN; });
  EXPECT_THROW(StatFile(work / "BRIMQUIL.LOG"), FolderOutage);
  EXPECT_THROW(ProbeFile(work, work / "BRIMQUIL.DAT"), FolderOutage);
  EXPECT_THROW(ReadSmallFile(work / "0000beef.pkt", 100), FolderOutage);
  EXPECT_THROW(ListFolder(
                   dir.Path(), [](const std::string&) { return true; }, 10),
               FolderOutage);
}

// What an append left, as a try after an outage finds it.
struct AppendCase {
  const char* name;
  std::string after;  // the file's bytes after the appended "entry\r\n", "" for none
  bool torn = false;  // the append's last bytes never arrived
  AppendFate fate;
  std::string takenBack;  // the file after TakeBackAppend
};

class AppendFates : public ::testing::TestWithParam<AppendCase> {};

TEST_P(AppendFates, AreToldApartAndTakenBack) {
  const AppendCase& c = GetParam();
  TempDir dir;
  const fs::path log = dir.Path() / "BRIMQUIL.LOG";
  WriteBytes(log, "header\r\n");
  Appended at;
  AppendToFile(log, "entry\r\n", &at);
  ASSERT_TRUE(at.placed);
  EXPECT_EQ(at.offset, 8);
  std::string bytes = ReadBytes(log);
  if (c.torn) bytes.resize(bytes.size() - 3);
  WriteBytes(log, bytes + c.after);  // the same file: the bytes are written in place
  EXPECT_EQ(AppendFateOf(log, at), c.fate);
  TakeBackAppend(log, at);
  EXPECT_EQ(ReadBytes(log), c.takenBack);
  EXPECT_EQ(AppendFateOf(log, at), AppendFate::kAbsent);
}

INSTANTIATE_TEST_SUITE_P(
    Log, AppendFates,
    ::testing::Values(AppendCase{"Last", "", false, AppendFate::kLast, "header\r\n"},
                      AppendCase{"Followed", "other\r\n", false, AppendFate::kFollowed,
                                 "header\r\nother\r\n"},
                      AppendCase{"Torn", "", true, AppendFate::kTorn, "header\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Appends, AnAppendThatNeverLandedIsAbsentAndNothingIsTakenBack) {
  TempDir dir;
  const fs::path log = dir.Path() / "BRIMQUIL.LOG";
  Appended at;
  AppendToFile(log, "the entry\r\n", &at);
  EXPECT_EQ(at.offset, 0);
  WriteBytes(log, "");  // cut back (or never written)
  EXPECT_EQ(AppendFateOf(log, at), AppendFate::kAbsent);
  WriteBytes(log, "other\r\n");  // other bytes in its place
  EXPECT_EQ(AppendFateOf(log, at), AppendFate::kAbsent);
  WriteBytes(log, "\r\n");  // only the line end every entry starts with: no torn part
  EXPECT_EQ(AppendFateOf(log, at), AppendFate::kAbsent);
  TakeBackAppend(log, at);
  EXPECT_EQ(ReadBytes(log), "\r\n");
  fs::remove(log);
  EXPECT_EQ(AppendFateOf(log, at), AppendFate::kAbsent);
  EXPECT_EQ(AppendFateOf(log, Appended{}), AppendFate::kAbsent);
}

// A network client's fstat can tell an end some writes old: the append then stands later than
// its place says, and is found by its bytes all the same.
TEST(Appends, AnAppendPlacedAtAnOlderEndIsFoundByItsBytesAndTakenBackAlone) {
  TempDir dir;
  const fs::path log = dir.Path() / "BRIMQUIL.LOG";
  WriteBytes(log, "header\r\nother host\r\nthe entry\r\nlater\r\n");
  const Appended at{true, 8, "the entry\r\n"};  // placed before "other host"
  EXPECT_EQ(AppendFateOf(log, at), AppendFate::kFollowed);
  TakeBackAppend(log, at);
  EXPECT_EQ(ReadBytes(log), "header\r\nother host\r\nlater\r\n");
  WriteBytes(log, "header\r\nother host\r\nthe entry\r\n");
  EXPECT_EQ(AppendFateOf(log, at), AppendFate::kLast);
  TakeBackAppend(log, at);
  EXPECT_EQ(ReadBytes(log), "header\r\nother host\r\n");
  // A part of it is torn only where it was placed: the other host's bytes are never cut.
  WriteBytes(log, "header\r\nother host\r\nthe en");
  EXPECT_EQ(AppendFateOf(log, at), AppendFate::kAbsent);
}

TEST(Appends, AnAppendWhoseFlushFailedIsCutBackAndItsPlaceIsStillKnown) {
  TempDir dir;
  const fs::path log = dir.Path() / "BRIMQUIL.LOG";
  WriteBytes(log, "header\r\n");
  Appended at;
  {
    // open, write, then the flush fails
    FileFaults faults([](int step) { return step == 2 ? ENOTCONN : 0; });
    EXPECT_THROW(AppendToFile(log, "entry\r\n", &at), FolderOutage);
  }
  EXPECT_TRUE(at.placed);
  EXPECT_EQ(ReadBytes(log), "header\r\n");
  EXPECT_EQ(AppendFateOf(log, at), AppendFate::kAbsent);
  {
    // The same with the cut-back failing too: the entry stands, and a later try finds it.
    FileFaults faults([](int step) { return step >= 2 ? ENOTCONN : 0; });
    EXPECT_THROW(AppendToFile(log, "entry\r\n", &at), FolderOutage);
  }
  EXPECT_EQ(AppendFateOf(log, at), AppendFate::kLast);
}

}  // namespace
}  // namespace brim::test
