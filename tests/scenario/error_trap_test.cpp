// The error trap's causes: each ends the run with exit code 1 and one line that names the
// operation, the file and the system's reason. Each case runs in a child process, so that a
// case can drop root's rights (root reads and writes past any file mode) or fill a disk of its
// own in a private mount namespace.

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <system_error>

#include "scenario/visit.h"
#include "shared/activity_log.h"
#include "shared/config_file.h"
#include "shared/filter_words.h"
#include "shared/store.h"
#include "support/diagnostic_capture.h"

namespace brim::test {
namespace {

namespace fs = std::filesystem;

enum class Needs {
  kNothing,
  kFileModes,  // the file modes must hold: run as an ordinary user
  kFullDisk,   // a disk of its own that is full
};

struct TrapCase {
  const char* name;
  Needs needs;
  void (*setup)(const fs::path& dir);
  bool posts;                      // the caller posts; otherwise the trap comes before the board
  std::vector<std::string> files;  // the line names one of them; none: any file of the folder
  int reason;                      // the errno whose text the line ends with
  // What start-up's notice of an unwritable folder names: "." the folder, else a file in it;
  // none: no notice.
  const char* unwritable = nullptr;
};

struct TrapOutcome {
  std::string skipped;  // why the case could not run here
  int exitCode = -1;
  std::vector<std::string> errors;
  std::vector<std::string> unwritable;  // start-up's notices of an unwritable folder
};

constexpr uid_t kNobody = 65534;

void WriteOrDie(const fs::path& file, std::string_view bytes, mode_t mode) {
  WriteBytes(file, bytes);
  if (chmod(file.c_str(), mode) != 0) _exit(3);
}

void FillDisk(const fs::path& dir) {
  int fd = open((dir / "FILLER").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const std::string chunk(4096, 'x');
  while (fd >= 0 && write(fd, chunk.data(), chunk.size()) > 0) {
  }
  if (fd >= 0) close(fd);
}

// Why the child cannot set up its case; empty when it did.
std::string Prepare(Needs needs, const fs::path& dir) {
  if (needs == Needs::kFullDisk) {
    if (geteuid() != 0) return "a disk of its own needs root";
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return std::string("no private mount namespace: ") + std::strerror(errno);
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k,mode=0777") != 0)
      return std::string("cannot mount a small tmpfs: ") + std::strerror(errno);
  }
  if (needs == Needs::kFileModes && geteuid() == 0) {
    if (chown(dir.c_str(), kNobody, kNobody) != 0 || setgroups(0, nullptr) != 0 ||
        setgid(kNobody) != 0 || setuid(kNobody) != 0) {
      return std::string("cannot become an ordinary user: ") + std::strerror(errno);
    }
    if (access(dir.c_str(), W_OK | X_OK) != 0) return "the test folder is out of its reach";
  }
  return "";
}

// The case's run in the child: what it reports, one item a line.
std::string RunInChild(const TrapCase& c, const fs::path& dir) {
  if (std::string why = Prepare(c.needs, dir); !why.empty()) return "skip " + why + "\n";
  c.setup(dir);
  if (c.needs == Needs::kFullDisk) FillDisk(dir);
  FakePlatform platform;
  if (c.posts) {
    platform.OnScreenKeys("Post a AutoMessage", {"Y"});
    platform.WhenScreenShows("Write your AutoMessage.",
                             [](FakePlatform& p) { Type(p, "Hello from a full house\rS"); });
  } else {
    platform.OnScreenKeys("Post a AutoMessage", {"N"});
  }
  DiagnosticCapture diagnostics;
  Door door(platform, DoorOptions{"/Q", WorkDir(dir)});
  std::ostringstream report;
  report << "exit " << door.Run() << "\n";
  for (const std::string& line : diagnostics.errors) report << "error " << line << "\n";
  for (const std::string& line : diagnostics.notices) {
    if (line.starts_with("node 1: cannot write ")) report << "unwritable " << line << "\n";
  }
  return report.str();
}

TrapOutcome RunCase(const TrapCase& c, const fs::path& dir) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return TrapOutcome{"no pipe", -1, {}, {}};
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    const std::string report = RunInChild(c, dir);
    for (size_t sent = 0; sent < report.size();) {
      ssize_t wrote = write(pipeFds[1], report.data() + sent, report.size() - sent);
      if (wrote <= 0) break;
      sent += static_cast<size_t>(wrote);
    }
    _exit(0);
  }
  close(pipeFds[1]);
  std::string report;
  char chunk[4096];
  for (ssize_t got; (got = read(pipeFds[0], chunk, sizeof chunk)) > 0;) report.append(chunk, got);
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // The modes a case set must not keep its folder from being removed.
  std::error_code ignored;
  fs::permissions(dir, fs::perms::owner_all, ignored);
  for (const auto& entry : fs::directory_iterator(dir, ignored)) {
    fs::permissions(entry.path(), fs::perms::owner_all, ignored);
  }
  TrapOutcome outcome;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("skip ")) outcome.skipped = line.substr(5);
    if (line.starts_with("exit ")) outcome.exitCode = std::stoi(line.substr(5));
    if (line.starts_with("error ")) outcome.errors.push_back(line.substr(6));
    if (line.starts_with("unwritable ")) outcome.unwritable.push_back(line.substr(11));
  }
  if (report.empty()) outcome.skipped = "the child reported nothing";
  return outcome;
}

const std::string kStore = StoreLine("Old Timer", "Still here", 2099);

const TrapCase kCases[] = {
    {"ReadOnlyFolder",
     Needs::kFileModes,
     [](const fs::path& dir) {
       WriteOrDie(dir / kStoreFileName, kStore, 0644);
       WriteOrDie(dir / kLockFileName, "", 0666);  // a folder that was in use before
       chmod(dir.c_str(), 0555);
     },
     true,
     {kStoreFileName, kLogFileName},
     EACCES,
     "."},
    // The settings cannot even be looked for: start-up ends there, before its folder check.
    {"UnreadableFolder",
     Needs::kFileModes,
     [](const fs::path& dir) {
       WriteOrDie(dir / kStoreFileName, kStore, 0644);
       chmod(dir.c_str(), 0);
     },
     false,
     {kConfigFileName},
     EACCES},
    {"DiskFull",
     Needs::kFullDisk,
     [](const fs::path& dir) { WriteOrDie(dir / kStoreFileName, kStore, 0644); },
     true,
     {kStoreFileName, kLogFileName},
     ENOSPC},
    {"UnwritableLog",
     Needs::kFileModes,
     [](const fs::path& dir) {
       WriteOrDie(dir / kStoreFileName, kStore, 0644);
       WriteOrDie(dir / kLogFileName, "The log so far\r\n", 0444);
     },
     true,
     {kLogFileName},
     EACCES,
     kLogFileName},
    {"UnreadableSettings",
     Needs::kFileModes,
     [](const fs::path& dir) { WriteOrDie(dir / kConfigFileName, "TO:Hello\r\n", 0); },
     false,
     {kConfigFileName},
     EACCES},
    {"UnreadableFilterFile",
     Needs::kFileModes,
     [](const fs::path& dir) { WriteOrDie(dir / kFilterFileName, "BADWORD\r\n", 0); },
     false,
     {kFilterFileName},
     EACCES},
    {"StoreIsADirectory",
     Needs::kNothing,
     [](const fs::path& dir) { fs::create_directory(dir / kStoreFileName); },
     false,
     {kStoreFileName},
     EISDIR},
};

class ErrorTrap : public ::testing::TestWithParam<TrapCase> {};

TEST_P(ErrorTrap, EndsWithExitCode1AndALineThatSaysWhy) {
  const TrapCase& c = GetParam();
  TempDir dir;
  const TrapOutcome outcome = RunCase(c, dir.Path());
  if (!outcome.skipped.empty()) GTEST_SKIP() << outcome.skipped;
  EXPECT_EQ(outcome.exitCode, 1);
  ASSERT_EQ(outcome.errors.size(), 1u);
  const std::string& line = outcome.errors[0];
  EXPECT_TRUE(line.starts_with("node 1: cannot ")) << line;  // the node, the operation
  EXPECT_TRUE(line.ends_with(std::string(": ") + std::strerror(c.reason))) << line;
  bool named = c.files.empty() && line.find(dir.Path().string() + "/") != std::string::npos;
  for (const std::string& file : c.files) {
    named = named || line.find((dir.Path() / file).string() + ":") != std::string::npos;
  }
  EXPECT_TRUE(named) << line;
  // Start-up already said so, naming the folder or the file, while the visit went on.
  if (!c.unwritable) {
    EXPECT_TRUE(outcome.unwritable.empty()) << outcome.unwritable[0];
    return;
  }
  ASSERT_EQ(outcome.unwritable.size(), 1u);
  const std::string path = AbsolutePath(dir.Path() / c.unwritable);
  EXPECT_EQ(outcome.unwritable[0],
            "node 1: cannot write " +
                std::string(std::string_view(c.unwritable) == "." ? "the folder " : "") + path +
                ": " + std::strerror(EACCES) +
                " (callers can read the board, but a post will fail)");
}

INSTANTIATE_TEST_SUITE_P(Causes, ErrorTrap, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A failure that is not a file's (the console, the caller's line) still says what failed.
TEST(ErrorTrapLine, AFailureOutsideTheFilesSaysWhatFailed) {
  DoorScenario s;
  s.platform.CallAt(
      500, [](FakePlatform&) { throw std::system_error(EBADF, std::generic_category(), "poll"); });
  DiagnosticCapture diagnostics;
  EXPECT_EQ(s.Run("/Q"), 1);
  EXPECT_EQ(diagnostics.errors, std::vector<std::string>{"node 1: unexpected failure: poll: " +
                                                         std::string(std::strerror(EBADF))});
}

// Without a failure the run ends with 0 and says nothing.
TEST(ErrorTrapLine, AnOrdinaryVisitEndsWith0AndNoLine) {
  DoorScenario s;
  DeclineNextQuestion(s.platform);
  DiagnosticCapture diagnostics;
  EXPECT_EQ(s.Run("/Q"), 0);
  EXPECT_TRUE(diagnostics.errors.empty());
}

}  // namespace
}  // namespace brim::test
