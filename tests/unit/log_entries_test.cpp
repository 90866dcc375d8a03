// The posted and turned-down entries of the log and the sysop message file, byte for byte
// against a golden file, and the message file's header.

#include <gtest/gtest.h>

#include "shared/activity_log.h"
#include "support/scenario.h"

namespace brim::test {
namespace {

const CivilDate kJan5{1996, 1, 5}, kOct10{2000, 10, 10};
// Twenty-four different letters, so that a cut or shifted name shows up in the comparison.
const std::string kPoster24 = "ABCDEFGHIJKLMNOPQRSTUVWX";
// Forty digits and then 36 more make 76 characters; the running digits show where a text was cut.
const std::string kText76 = std::string("0123456789012345678901234567890123456789") +
                            "012345678901234567890123456789012345";

// Reads the golden file as raw bytes from the source tree, so the test does not depend on the
// folder it runs in and CR LF line ends take part in the comparison.
std::string Golden(std::string_view name) {
  return ReadBytes(std::filesystem::path(BRIM_SOURCE_DIR) / "tests/golden" / name);
}

// Builds the whole log in memory and compares it in one go. The order of the appends is therefore
// part of the test: header, posted entries, refusals, deletion. A change to any entry's layout
// needs the golden file changed with it.
TEST(LogEntries, MatchTheGoldenLog) {
  std::string log = FileHeaderLine(MomentAt(kOct10, 14, 3, 22)) + "\r\n";
  log += PostedEntry(MomentAt(kJan5, 14, 3, 22), "Test Caller",
                     "Hello all, the new game room opens Friday!");
  log += PostedEntry(MomentAt(kJan5, 9, 0, 0), kPoster24, kText76);
  log += PostedEntry(MomentAt(kOct10, 23, 59, 59), "UNKNOWN", "hi");
  // Each row holds the arguments of one TurnedDownEntry call. Between them they cover remote and
  // local callers, a speed of 0, and an empty last field beside "0" and "100".
  const struct {
    Moment at;
    std::string poster, text;
    TurnedDownLine line;
  } refused[] = {
      {MomentAt(kJan5, 21, 47, 9), "Other Caller", "my ass", {"Cussing", 2400, "REMOTE", "20"}},
      {MomentAt(kJan5, 0, 0, 1),
       kPoster24,
       "you are Stupid!",
       {"Name Calling", 115200, "REMOTE", "0"}},
      {MomentAt(kJan5, 12, 0, 0), "UNKNOWN", kText76, {"Advertising", 9600, "LOCAL", "100"}},
      {MomentAt(kOct10, 12, 34, 56),
       "Someone",
       "I live in Sussex",
       {"Illegal Posts", 0, "LOCAL", ""}},
      {MomentAt(kOct10, 1, 2, 3), "UNKNOWN", "big party tonight", {"Data Word", 0, "LOCAL", "0"}},
  };
  for (const auto& entry : refused)
    log += TurnedDownEntry(entry.at, entry.poster, entry.text, entry.line);
  log += DeletionEntry(MomentAt(kOct10, 14, 3, 22));
  EXPECT_EQ(log, Golden("log_entries.log"));
}

// Outside values that do not fit still give lines of exactly 80 characters.
TEST(LogEntries, OverlongValuesKeepEveryLineAt80) {
  // The values overflow their columns in both directions: too long, empty, and numbers such as
  // 1e12 and -5e9 that do not fit a 32-bit integer.
  const std::string entries[] = {
      PostedEntry(MomentAt(kJan5, 1, 2, 3), std::string(40, 'P'), std::string(90, 't')),
      TurnedDownEntry(MomentAt(kJan5, 1, 2, 3), "", "",
                      {"Cussing", 1e12, "SOMETHING LONG", std::string(30, '9')}),
      TurnedDownEntry(MomentAt(kJan5, 1, 2, 3), "x", "y", {"Cussing", -5e9, "", "-3"}),
  };
  for (const std::string& entry : entries) {
    size_t start = 2;  // after the entry's empty line
    // Walks the entry line by line: end is the CR, so end - start is the width without the line
    // end, and adding 2 steps over CR LF. A missing line end stops the test, because the next
    // start could not be worked out from it.
    while (start < entry.size()) {
      size_t end = entry.find("\r\n", start);
      ASSERT_NE(end, std::string::npos);
      EXPECT_EQ(end - start, 80u) << entry.substr(start, end - start);
      start = end + 2;
    }
  }
}

// The header must depend on whether the file has content, not on whether it exists. Both passes
// expect the same bytes, and the header carries the time of the first entry, 08:00:00, with the
// second entry adding none.
TEST(LogEntries, TheMessageFileGetsItsHeaderOnceAndAnEmptyOneGetsItToo) {
  for (bool emptyFirst : {false, true}) {
    // A new folder for each pass, so the file written in the first cannot supply the header in the
    // second.
    TempDir dir;
    WorkDir work(dir.Path());
    if (emptyFirst) WriteBytes(work / kMessageFileName, "");
    TurnedDownLine line{"Data Word", 0, "LOCAL", "0"};
    LogTurnedDown(work, kMessageFileName, MomentAt(kOct10, 8, 0, 0), "A", "one", line);
    LogTurnedDown(work, kMessageFileName, MomentAt(kOct10, 8, 0, 1), "B", "two", line);
    EXPECT_EQ(ReadBytes(work / kMessageFileName),
              "File Created on 10-10-2000 at 08:00:00 by BRIMQUILL (version 1.O)\r\n" +
                  TurnedDownEntry(MomentAt(kOct10, 8, 0, 0), "A", "one", line) +
                  TurnedDownEntry(MomentAt(kOct10, 8, 0, 1), "B", "two", line));
  }
}

}  // namespace
}  // namespace brim::test
