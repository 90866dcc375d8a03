// The store with its log: a save killed before any of its file operations, crash leftovers, and
// a log append on a full disk.

#include "shared/store_log.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include <gtest/gtest.h>

#include "shared/activity_log.h"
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

// The texts of the log's posted entries, checking that every line of an entry is whole.
std::set<std::string> LoggedTexts(const fs::path& log) {
  std::set<std::string> texts;
  std::vector<std::string> lines = ReadLines(log, 1000);
  EXPECT_TRUE(!lines.empty() && lines[0].starts_with("File Created on "));
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    EXPECT_TRUE(line.empty() || line.size() == 80) << "torn log line: " << line;
    if (line.size() == 80 && line[0] == '\xC0') {
      std::string text = line.substr(2, 76);
      texts.insert(text.erase(text.find_last_not_of(' ') + 1));
    }
  }
  return texts;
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
      write(ready[1], &byte, 1);
      read(done[0], &byte, 1);
      _exit(0);
    }
    close(ready[1]);
    close(done[0]);
    char byte = 0;
    read(ready[0], &byte, 1);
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
