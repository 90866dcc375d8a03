// Publishing into a folder that a web server serves: an unchanged file is not written, a file
// that is not ours (a link, a folder, someone else's page) is left alone, and an export killed
// at any step leaves the old file or the new one and nothing the next export does not clear.

#include "shared/published_files.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace brim::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMark = "<!-- ours -->";

std::vector<PublishedFile> Files(std::string_view body) {
  return {{"index.html", std::string(kMark) + "page " + std::string(body), kMark},
          {"feed.json", std::string(kMark) + "feed " + std::string(body), kMark}};
}

std::vector<PublishOutcome> Outcomes(const std::vector<PublishResult>& results) {
  std::vector<PublishOutcome> outcomes;
  for (const PublishResult& result : results) outcomes.push_back(result.outcome);
  return outcomes;
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

using enum PublishOutcome;

TEST(PublishedFiles, WritesOnlyWhatChangedAndKeepsToItsOwnFiles) {
  TempDir dir;
  const fs::path out = dir.Path();
  EXPECT_EQ(Outcomes(PublishFiles(out, Files("1"), 64)), (std::vector{kWritten, kWritten}));
  const auto before = fs::last_write_time(out / "index.html");
  EXPECT_EQ(Outcomes(PublishFiles(out, Files("1"), 64)), (std::vector{kUnchanged, kUnchanged}));
  EXPECT_EQ(fs::last_write_time(out / "index.html"), before);
  EXPECT_EQ(Names(out),
            (std::vector<std::string>{".brimquill-publish.lock", "feed.json", "index.html"}));

  // Another's file, a link to a file elsewhere, and a folder: none is touched, the rest goes on.
  const struct {
    std::string name;
    std::function<void()> make;
  } strangers[] = {
      {"the sysop's own page", [&] { WriteBytes(out / "index.html", "<html>my BBS</html>"); }},
      {"a link",
       [&] {
         fs::remove(out / "index.html");
         WriteBytes(dir.Path() / "elsewhere", std::string(kMark));
         fs::create_symlink(dir.Path() / "elsewhere", out / "index.html");
       }},
      {"a folder",
       [&] {
         fs::remove(out / "index.html");
         fs::create_directory(out / "index.html");
       }},
      {"our mark too late",
       [&] {
         fs::remove(out / "index.html");
         WriteBytes(out / "index.html", std::string(100, 'x') + std::string(kMark));
       }},
  };
  for (const auto& stranger : strangers) {
    stranger.make();
    const auto results = PublishFiles(out, Files("2"), 64);
    EXPECT_EQ(Outcomes(results)[0], kNotOurs) << stranger.name;
    EXPECT_NE(results[0].reason.find((out / "index.html").string()), std::string::npos);
    EXPECT_EQ(Outcomes(results)[1], kWritten) << stranger.name;
    fs::remove(out / "feed.json");
  }
  EXPECT_EQ(ReadBytes(dir.Path() / "elsewhere"), std::string(kMark));
}

TEST(PublishedFiles, AFolderThatCannotBeWrittenIsAFailureNamingIt) {
  TempDir dir;
  EXPECT_THROW(PublishFiles(dir.Path() / "missing", Files("1"), 64), FileError);
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  try {
    PublishFiles(dir.Path(), Files("1"), 64);
    ADD_FAILURE() << "published into a read-only folder";
  } catch (const FileError& failure) {
    EXPECT_NE(std::string(failure.what()).find(dir.Path().string()), std::string::npos);
  }
  fs::permissions(dir.Path(), fs::perms::owner_all);
}

int stepsSeen = 0, killAtStep = -1;
void CountOrDie() {
  if (stepsSeen++ == killAtStep) _exit(0);
}

TEST(PublishedFiles, AKillAtAnyStepLeavesTheOldFileOrTheNewOne) {
  for (killAtStep = 0;; ++killAtStep) {
    TempDir dir;
    const fs::path out = dir.Path();
    PublishFiles(out, Files("old"), 64);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      stepsSeen = 0;
      detail::fileStepHook = CountOrDie;
      PublishFiles(out, Files("new"), 64);
      _exit(1);  // the export ran through: the kill came after its last step
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const bool ranThrough = WEXITSTATUS(status) == 1;
    for (const PublishedFile& file : Files("")) {
      const std::string bytes = ReadBytes(out / file.name);
      EXPECT_TRUE(bytes == file.bytes + "old" || bytes == file.bytes + "new")
          << file.name << " after a kill at step " << killAtStep << ": " << bytes;
    }
    // The next export clears what the killed one left, and finishes its work.
    PublishFiles(out, Files("new"), 64);
    EXPECT_EQ(Names(out),
              (std::vector<std::string>{".brimquill-publish.lock", "feed.json", "index.html"}))
        << "after a kill at step " << killAtStep;
    if (ranThrough) break;
  }
  EXPECT_GT(killAtStep, 10);
}

}  // namespace
}  // namespace brim::test
