// The store with its log: a save killed before any of its file operations, crash leftovers, a
// log append on a full disk, a save or a deletion that fails at any step, and one tried again
// after an outage that began at any step.

#include "shared/store_log.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include <gtest/gtest.h>

#include "shared/activity_log.h"
#include "support/file_faults.h"
#include "support/scenario.h"

namespace brim::test {
namespace {

namespace fs = std::filesystem;

const Moment kNow = MomentAt(CivilDate{2026, 12, 24}, 14, 3, 22);

int stepsSeen = 0;
int crashAtStep = -1;
void CountOrCrash() {
  if (stepsSeen++ == crashAtStep) _exit(0);
}

struct StepHook {
  StepHook() {
    stepsSeen = 0;
    detail::fileStepHook = CountOrCrash;
  }
  ~StepHook() { detail::fileStepHook = nullptr; }
};

// A folder with a store of three records and a log with one entry.
struct Board {
  Board() {
    WriteBytes(dir.Path() / kStoreFileName,
               StoreLine("A", "first") + StoreLine("B", "second") + StoreLine("C", "third"));
    LogPosted(work, kNow, "C", "third");
  }
  void Save(std::string_view text) {
    AutoMessageStore store(work);
    StoreAndLogPost(store, work, kNow, "Caller", "Caller", text, 5);
  }
  std::vector<std::string> TemporaryFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
      if (entry.path().filename().string().starts_with(".")) {
        names.push_back(entry.path().filename().string());
      }
    }
    return names;
  }
  // Makes every temporary file look as old as a crash some minutes ago would leave it.
  void AgeTemporaryFiles() const {
    for (const std::string& name : TemporaryFiles()) {
      timespec times[2] = {{time(nullptr) - 600, 0}, {time(nullptr) - 600, 0}};
      utimensat(AT_FDCWD, (dir.Path() / name).c_str(), times, 0);
    }
  }
  TempDir dir;
  WorkDir work{dir.Path()};
};

// The texts of the log's posted entries in order, checking that every line of an entry is whole.
std::vector<std::string> LoggedInOrder(const fs::path& log) {
  std::vector<std::string> texts;
  std::vector<std::string> lines = ReadLines(log, 1000);
  EXPECT_TRUE(!lines.empty() && lines[0].starts_with("File Created on "));
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    EXPECT_TRUE(line.empty() || line.size() == 80) << "torn log line: " << line;
    if (line.size() == 80 && line[0] == '\xC0') {
      std::string text = line.substr(2, 76);
      texts.push_back(text.erase(text.find_last_not_of(' ') + 1));
    }
  }
  return texts;
}

std::set<std::string> LoggedTexts(const fs::path& log) {
  const std::vector<std::string> texts = LoggedInOrder(log);
  return std::set<std::string>(texts.begin(), texts.end());
}

// The texts of the store's records, in order.
std::vector<std::string> StoredTexts(const fs::path& store) {
  std::vector<std::string> texts;
  for (const std::string& line : ReadLines(store, 100)) {
    std::optional<BoardRecord> record = AutoMessageStore::ParseBoardRecord(line, 1996);
    EXPECT_TRUE(record) << "torn store line: " << line;
    if (record) texts.push_back(record->Text);
  }
  return texts;
}

// The file steps of one save or deletion in a fresh folder.
template <typename Change>
int StepsOf(Change change) {
  Board board;
  FileFaults count([](int) { return 0; });
  change(board);
  return count.Steps();
}

TEST(SaveCrash, KilledBeforeAnyFileOperationTheNextSaveLeavesNoLeftoverAndTheLogShowsTheBoard) {
  int steps = 0;
  {
    Board board;
    StepHook hook;
    board.Save("counted");
    steps = stepsSeen;
  }
  ASSERT_GT(steps, 5);  // open, write and flush of the log; the temporary file; the rename
  for (int step = 0; step < steps; ++step) {
    Board board;
    pid_t child = fork();
    if (child == 0) {
      StepHook hook;
      crashAtStep = step;
      board.Save("killed mid-save");
      _exit(3);  // not reached: every step can crash
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "step " << step;
    board.AgeTemporaryFiles();

    board.Save("the next save");
    EXPECT_EQ(board.TemporaryFiles(), std::vector<std::string>{}) << "step " << step;
    const std::set<std::string> logged = LoggedTexts(board.dir.Path() / kLogFileName);
    EXPECT_TRUE(logged.count("the next save")) << "step " << step;
    for (const std::string& line : ReadLines(board.dir.Path() / kStoreFileName, 100)) {
      std::optional<BoardRecord> record = AutoMessageStore::ParseBoardRecord(line, 1996);
      ASSERT_TRUE(record) << "step " << step << ": " << line;
      if (record->Text != "first" && record->Text != "second") {
        EXPECT_TRUE(logged.count(record->Text)) << "step " << step << ": not logged: " << line;
      }
    }
  }
}

// A failure at any step of a save (a full disk, here) leaves the log with the post's entry
// exactly when the store holds the post: an entry written before the store failed is taken back
// under the same hold of the lock.
TEST(SaveFailure, AtAnyStepTheLogShowsThePostExactlyWhenTheBoardHoldsIt) {
  const int steps = StepsOf([](Board& board) { board.Save("counted"); });
  ASSERT_GT(steps, 5);
  for (int step = 0; step < steps; ++step) {
    Board board;
    const std::string log = ReadBytes(board.dir.Path() / kLogFileName);
    {
      FileFaults faults([step](int at) { return at == step ? ENOSPC : 0; });
      try {
        board.Save("maybe saved");
      } catch (const FolderOutage&) {
        ADD_FAILURE() << "step " << step << ": a full disk taken for an outage";
      } catch (const FileError&) {
      }
    }
    const std::vector<std::string> stored = StoredTexts(board.dir.Path() / kStoreFileName);
    const bool onBoard = !stored.empty() && stored.back() == "maybe saved";
    EXPECT_EQ(LoggedTexts(board.dir.Path() / kLogFileName).count("maybe saved"), onBoard ? 1u : 0u)
        << "step " << step;
    if (!onBoard) {
      EXPECT_EQ(ReadBytes(board.dir.Path() / kLogFileName), log) << "step " << step;
    }
  }
}

TEST(SaveFailure, AtAnyStepOfADeletionTheLogShowsItExactlyWhenTheStoreChanged) {
  auto deleteOldest = [](Board& board) {
    AutoMessageStore store(board.work);
    DeleteAndLog(store, board.work, kNow, Deletion::kOldest);
  };
  const int steps = StepsOf(deleteOldest);
  for (int step = 0; step < steps; ++step) {
    Board board;
    const std::string store = ReadBytes(board.dir.Path() / kStoreFileName);
    {
      FileFaults faults([step](int at) { return at == step ? ENOSPC : 0; });
      try {
        deleteOldest(board);
      } catch (const FileError&) {
      }
    }
    const bool deleted = ReadBytes(board.dir.Path() / kStoreFileName) != store;
    const std::string log = ReadBytes(board.dir.Path() / kLogFileName);
    EXPECT_EQ(log.find("Deleted Posted AutoMessage(s)!") != std::string::npos, deleted)
        << "step " << step;
    EXPECT_EQ(StoredTexts(board.dir.Path() / kStoreFileName),
              deleted ? (std::vector<std::string>{"second", "third"})
                      : (std::vector<std::string>{"first", "second", "third"}))
        << "step " << step;
  }
}

// A try with the folder out of reach from step on, then one once it is back; with otherNode,
// another node saves "meanwhile" in between.
void TryThroughOutage(Board& board, LoggedChange& change, int step, bool otherNode,
                      const std::string& where) {
  bool down = true;
  FileFaults faults([&](int at) { return down && at >= step ? ENOTCONN : 0; });
  EXPECT_THROW(change.Try(), FolderOutage) << where;
  down = false;
  if (otherNode) board.Save("meanwhile");
  change.Try();
}

// An outage from any step of a save to its end (the entry cannot be taken back then), and a
// try again once the folder is back: the post is on the board once and logged once, its entry
// after those of the posts saved before it reached the board, also when another node saved
// between the two tries.
TEST(SaveOutage, FromAnyStepATryAgainStoresAndLogsThePostOnceInTheBoardsOrder) {
  const int steps = StepsOf([](Board& board) { board.Save("counted"); });
  for (bool otherNode : {false, true}) {
    for (int step = 0; step < steps; ++step) {
      const std::string where = "step " + std::to_string(step) + (otherNode ? ", other node" : "");
      Board board;
      AutoMessageStore store(board.work);
      LoggedChange save =
          PostChange(store, board.work, kNow, "Caller", "Caller", "through the outage", 5);
      TryThroughOutage(board, save, step, otherNode, where);
      const std::vector<std::string> logged = LoggedInOrder(board.dir.Path() / kLogFileName);
      const std::vector<std::string> stored = StoredTexts(board.dir.Path() / kStoreFileName);
      EXPECT_EQ(std::count(logged.begin(), logged.end(), "through the outage"), 1) << where;
      EXPECT_EQ(std::count(stored.begin(), stored.end(), "through the outage"), 1) << where;
      EXPECT_FALSE(save.EntryMayStand());
      // The store's newest records are the log's newest entries, in the same order.
      const std::vector<std::string> newestLogged(logged.end() - 2, logged.end());
      const std::vector<std::string> newestStored(stored.end() - 2, stored.end());
      EXPECT_EQ(newestStored, newestLogged) << where;
      if (otherNode) {
        EXPECT_EQ(std::count(stored.begin(), stored.end(), "meanwhile"), 1) << where;
      }
    }
  }
}

// The same for a deletion of the oldest post: tried again, it deletes once and is logged once;
// and once a post was saved between the tries, it deletes nothing more.
TEST(SaveOutage, FromAnyStepATryAgainDeletesOnceAndNeverAPostSavedMeanwhile) {
  const int steps = StepsOf([](Board& board) {
    AutoMessageStore store(board.work);
    DeleteAndLog(store, board.work, kNow, Deletion::kOldest);
  });
  for (bool otherNode : {false, true}) {
    for (int step = 0; step < steps; ++step) {
      const std::string where = "step " + std::to_string(step) + (otherNode ? ", other node" : "");
      Board board;
      AutoMessageStore store(board.work);
      LoggedChange deletion = DeletionChange(store, board.work, kNow, Deletion::kOldest);
      TryThroughOutage(board, deletion, step, otherNode, where);
      const std::vector<std::string> stored = StoredTexts(board.dir.Path() / kStoreFileName);
      const std::string log = ReadBytes(board.dir.Path() / kLogFileName);
      const size_t line = log.find("Deleted Posted AutoMessage(s)!");
      EXPECT_NE(line, std::string::npos) << where;
      EXPECT_EQ(log.find("Deleted Posted AutoMessage(s)!", line + 1), std::string::npos) << where;
      if (otherNode) {
        EXPECT_EQ(std::count(stored.begin(), stored.end(), "meanwhile"), 1) << where;
        EXPECT_EQ(std::count(stored.begin(), stored.end(), "second"), 1) << where;
      } else {
        EXPECT_EQ(stored, (std::vector<std::string>{"second", "third"})) << where;
      }
    }
  }
}

// A process that holds a record lock on a file until it is told to end.
struct LockHolder {
  explicit LockHolder(const fs::path& file) {
    int ready[2], done[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(done), 0);
    pid = fork();
    if (pid == 0) {
      close(ready[0]);
      close(done[1]);
      int fd = open(file.c_str(), O_RDWR);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      fcntl(fd, F_SETLK, &lock);
      char byte = 1;
      if (write(ready[1], &byte, 1) != 1) _exit(2);
      if (read(done[0], &byte, 1) < 0) _exit(2);
      _exit(0);
    }
    close(ready[1]);
    close(done[0]);
    char byte = 0;
    EXPECT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    release = done[1];
  }
  ~LockHolder() {
    close(release);
    waitpid(pid, nullptr, 0);
  }
  pid_t pid;
  int release;
};

TEST(SaveCrash, ARewriteRemovesOnlyOldLeftoversOfItsFileThatNoLiveProcessHolds) {
  Board board;
  const fs::path folder = board.dir.Path();
  for (const char* name : {".BRIMQUIL.DAT.aaaaaa", ".BRIMQUIL.DAT.bbbbbb", ".BRIMQUIL.CFG.cccccc",
                           ".BRIMQUIL.DAT.toolong"}) {
    WriteBytes(folder / name, "a crashed rewrite's posts\r\n");
  }
  ASSERT_EQ(mkfifo((folder / ".BRIMQUIL.DAT.pppppp").c_str(), 0600), 0);  // must not block it
  board.AgeTemporaryFiles();
  WriteBytes(folder / ".BRIMQUIL.DAT.ffffff", "a rewrite under way\r\n");  // fresh
  LockHolder holder(folder / ".BRIMQUIL.DAT.bbbbbb");
  board.Save("cleans up");
  // Removed: the old one nobody holds. Kept: the held one, the fresh one, another file's, a
  // FIFO, and names of other forms.
  std::vector<std::string> left = board.TemporaryFiles();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".BRIMQUIL.CFG.cccccc", ".BRIMQUIL.DAT.bbbbbb",
                                            ".BRIMQUIL.DAT.ffffff", ".BRIMQUIL.DAT.pppppp",
                                            ".BRIMQUIL.DAT.toolong"}));
}

// A tmpfs of a few pages, mounted for the test; only root may mount one.
struct SmallDisk {
  SmallDisk() : path(dir.Path() / "small") {
    fs::create_directory(path);
    mounted = mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=20k") == 0;
    if (!mounted) why = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted) umount2(path.c_str(), MNT_DETACH);
  }
  TempDir dir;
  fs::path path;
  bool mounted = false;
  std::string why;
};

TEST(FullDisk, ALogAppendThatDoesNotFitIsUndoneAndFailsNamingTheFile) {
  SmallDisk disk;  // five pages: the log's, the store's and three of filler
  if (!disk.mounted) GTEST_SKIP() << "cannot mount a small tmpfs here: " << disk.why;
  WorkDir work(disk.path);
  const fs::path log = work / kLogFileName;
  LogPosted(work, kNow, "Caller", "fits");
  const std::string store = StoreLine("A", "kept");
  WriteBytes(disk.path / kStoreFileName, store);
  WriteBytes(disk.path / "FILLER", std::string(3 * 4096, 'x'));

  std::string error;
  for (int i = 0; i < 100 && error.empty(); ++i) {  // entries until the log's page is full
    try {
      LogPosted(work, kNow, "Caller", "entry " + std::to_string(i));
    } catch (const FileError& failure) {
      error = failure.what();
    }
  }
  EXPECT_NE(error.find("cannot append to"), std::string::npos) << error;
  EXPECT_NE(error.find(kLogFileName), std::string::npos) << error;
  EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
  const std::string whole = ReadBytes(log);
  const std::vector<std::string> lines = ReadLines(log, 1000);
  EXPECT_EQ((lines.size() - 1) % 3, 0u);
  for (size_t i = 1; i < lines.size(); ++i) {
    EXPECT_TRUE(lines[i].empty() || lines[i].size() == 80) << i << ": " << lines[i];
  }

  // A save on the full disk fails at its log entry and leaves both files as they were.
  AutoMessageStore board(work);
  EXPECT_THROW(StoreAndLogPost(board, work, kNow, "Caller", "Caller", "no room", 5), FileError);
  EXPECT_EQ(ReadBytes(log), whole);
  EXPECT_EQ(ReadBytes(work / kStoreFileName), store);

  // Once there is room again, the next entry follows the last whole one.
  fs::remove(disk.path / "FILLER");
  LogPosted(work, kNow, "Caller", "after");
  EXPECT_EQ(ReadBytes(log), whole + PostedEntry(kNow, "Caller", "after"));
}

}  // namespace
}  // namespace brim::test
