// Doors on several nodes sharing one directory, as separate processes: posts saved at the same
// moment all keep their place in the store's window, and a save cut short by a kill never
// leaves a torn store or log.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "scenario/visit.h"
#include "shared/activity_log.h"
#include "shared/store.h"
#include "support/door_probe.h"

namespace brim::test {
namespace {

// One whole visit on the board that posts text, in this process.
int PostingVisit(const std::filesystem::path& dir, const std::string& name,
                 const std::string& text) {
  FakePlatform platform;
  Door door(platform, DoorOptions{"", WorkDir(dir)});
  DoorProbe probe(door);
  probe.caller().FullFirstName = name;
  platform.OnScreenKeys("Post a AutoMessage", {"Y"});
  platform.WhenScreenShows("Write your AutoMessage.",
                           [text](FakePlatform& p) { Type(p, text + "\rS"); });
  probe.RunFrom(Stage::Board);
  return door.Board().EndState == "DONE" ? 0 : 1;
}

// Starts one child per text, lets them all go at once and waits for them.
void PostAtOnce(const std::filesystem::path& dir, const std::vector<std::string>& texts) {
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> children;
  for (size_t i = 0; i < texts.size(); ++i) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(gate[1]);
      char byte;
      while (::read(gate[0], &byte, 1) < 0) {
      }
      int code = 3;
      try {
        code = PostingVisit(dir, "Node" + std::to_string(i), texts[i]);
      } catch (...) {
        code = 2;
      }
      ::_exit(code);
    }
    children.push_back(pid);
  }
  ::close(gate[0]);
  ::close(gate[1]);  // every child's read returns now
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
}

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(at) + "<torn>");
      break;
    }
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The texts of a store that parses whole: every line ended, every record valid.
std::vector<std::string> StoreTexts(const std::filesystem::path& dir) {
  std::vector<std::string> texts;
  for (const std::string& line : SplitLines(ReadBytes(dir / kStoreFileName))) {
    auto record = AutoMessageStore::ParseBoardRecord(line, 1996);
    EXPECT_TRUE(record) << "torn or invalid store line: " << line;
    if (record) texts.push_back(record->Text);
  }
  return texts;
}

// The posted entries of a log whose lines are all whole: the header, then entries of an
// empty line and two lines of 80 characters.
int PostedEntries(const std::filesystem::path& dir) {
  std::vector<std::string> lines = SplitLines(ReadBytes(dir / kLogFileName));
  if (lines.empty()) return 0;
  EXPECT_EQ(lines[0].rfind("File Created on ", 0), 0u) << lines[0];
  int entries = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    if ((i - 1) % 3 == 0) {
      EXPECT_EQ(lines[i], "") << "line " << i;
    } else {
      EXPECT_EQ(lines[i].size(), 80u) << "line " << i << ": " << lines[i];
      if ((i - 1) % 3 == 1) ++entries;
    }
  }
  EXPECT_EQ((lines.size() - 1) % 3, 0u);
  return entries;
}

TEST(TwoNodes, PostsSavedAtOnceAreAllKeptWithinTheWindow) {
  for (int round = 0; round < 10; ++round) {
    TempDir dir;
    WriteBytes(dir.Path() / kStoreFileName, StoreLine("Old", "old post"));
    std::vector<std::string> texts;
    for (int i = 0; i < 5; ++i) texts.push_back("post " + std::to_string(i));
    PostAtOnce(dir.Path(), texts);
    // One old record and five new ones: the window of six keeps them all.
    std::vector<std::string> stored = StoreTexts(dir.Path());
    ASSERT_EQ(stored.size(), 6u) << "round " << round;
    EXPECT_EQ(stored[0], "old post");
    EXPECT_EQ(std::set<std::string>(stored.begin() + 1, stored.end()),
              std::set<std::string>(texts.begin(), texts.end()));
    EXPECT_EQ(PostedEntries(dir.Path()), 5);
  }
}

TEST(TwoNodes, MorePostsThanTheWindowKeepTheSixNewest) {
  TempDir dir;
  std::vector<std::string> texts;
  for (int i = 0; i < 9; ++i) texts.push_back("post " + std::to_string(i));
  PostAtOnce(dir.Path(), texts);
  std::vector<std::string> stored = StoreTexts(dir.Path());
  EXPECT_EQ(stored.size(), 6u);
  EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()).size(), 6u);
  EXPECT_EQ(PostedEntries(dir.Path()), 9);
}

// A child saves over and over; it is killed at random moments, and after every kill the store
// and the log are whole. A save that was cut short left the old store or the new one.
TEST(TwoNodes, AKillInTheMiddleOfASaveLeavesAWholeStore) {
  TempDir dir;
  std::string initial;
  for (int i = 0; i < 6; ++i) initial += StoreLine("Old", "old " + std::to_string(i));
  WriteBytes(dir.Path() / kStoreFileName, initial);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pause(0, 2500);  // about two saves
  int saves = 0;
  for (int kill = 0; kill < 40; ++kill) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(ready[0]);
      WorkDir work(dir.Path());
      AutoMessageStore store(work);
      Moment now;
      EnsureActivityLog(work, now);
      for (int n = 0;; ++n) {
        store.LoadBoardLines();
        store.FirstShown = std::max(0, store.BoardCount - 5);
        std::string text = "kill " + std::to_string(kill) + " save " + std::to_string(n);
        store.AppendPost("Node", text, now.date, 5);
        LogPosted(work, now, "Node", text);
        if (n == 0 && ::write(ready[1], "r", 1) != 1) ::_exit(2);
      }
    }
    ::close(ready[1]);
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);  // the child is saving over and over now
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(pause(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    std::vector<std::string> stored = StoreTexts(dir.Path());
    EXPECT_EQ(stored.size(), 6u) << "after kill " << kill;
    saves = PostedEntries(dir.Path());
  }
  EXPECT_GE(saves, 40);  // every child saved at least once before it was killed
}

}  // namespace
}  // namespace brim::test
