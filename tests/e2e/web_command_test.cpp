// brimutil web as a path unit or cron runs it: what it prints, its lines on standard error and
// its exit codes, from a missing store to a folder it may not use.

#include <filesystem>

#include <gtest/gtest.h>

#include "support/program_run.h"
#include "support/scenario.h"

namespace brim::test {
namespace {

namespace fs = std::filesystem;

// Runs the built brimutil through a shell and compares its exit code, standard output and standard
// error, byte for byte, with a table of steps. The steps share one temporary folder and run in
// table order, each starting from what the earlier ones left there, so moving or dropping one
// changes what later ones meet.
const std::string kUtil = BRIM_BUILD_DIR "/src/brimutil";
constexpr const char* kNoUrl =
    "without --url the feeds carry no links to the page or its posts, and their own id is not "
    "the page's address\n";

// The cd matters because the store is looked up in the current folder, hence ./BRIMQUIL.DAT in the
// last step's error. The shell splits command into words, so arguments must hold no blanks or
// shell characters.
ProgramRun InFolder(const fs::path& folder, const std::string& command) {
  return RunProgram(
      {"/bin/sh", "-c", "cd '" + folder.string() + "' && exec " + kUtil + " " + command});
}

TEST(WebCommand, WhatItPrintsAndItsExitCodes) {
  TempDir dir;
  const std::string out = (dir.Path() / "www").string();
  // Exit code 2 goes with a refused folder or address, 1 with an unreadable store or a page left
  // alone, 0 with success.
  const struct {
    std::string why;
    std::function<void()> before;
    std::string args;
    int exitCode;
    std::string printed, error;
  } steps[] = {
      {"no folder", [] {}, out, 2, "",
       "brimutil: web folder " + out + ": No such file or directory\n"},
      {"not a folder", [&] { WriteBytes(out, "x"); }, out, 2, "",
       "brimutil: web folder " + out + ": not a folder\n"},
      {"a bad address",
       [&] {
         // The step before left a plain file under this name, which would block the new folder.
         fs::remove(out);
         fs::create_directory(out);
       },
       out + " --url=javascript:alert", 2, "",
       "brimutil: --url=javascript:alert: not an absolute http:// or https:// address of plain "
       "characters (no blanks, quotes, <, >, ?, #)\n"},
      {"no store: an empty board", [] {}, out, 0,
       std::string("0 posts: index.html written, atom.xml written, feed.json written\n") + kNoUrl,
       ""},
      {"unchanged", [] {}, out, 0,
       std::string("0 posts: index.html unchanged, atom.xml unchanged, feed.json unchanged\n") +
           kNoUrl,
       ""},
      {"a post and an address",
       [&] { WriteBytes(dir.Path() / "BRIMQUIL.DAT", StoreLine("Ann", "hi", ThisYear())); },
       out + " --url=https://bbs.example.org/wall", 0,
       "1 post: index.html written, atom.xml written, feed.json written\n", ""},
      {"the sysop's own page", [&] { WriteBytes(fs::path(out) / "index.html", "<p>mine</p>"); },
       out + " --url=https://bbs.example.org/wall", 1,
       "1 post: atom.xml unchanged, feed.json unchanged\n",
       "brimutil: " + out + "/index.html was not written by brimutil web; left alone\n"},
      {"an unreadable store",
       [&] {
         // Reading a directory fails even for root, whom cleared permission bits would not stop.
         fs::remove(dir.Path() / "BRIMQUIL.DAT");
         fs::create_directory(dir.Path() / "BRIMQUIL.DAT");
       },
       out, 1, "", "brimutil: cannot read ./BRIMQUIL.DAT: Is a directory\n"},
  };
  for (const auto& step : steps) {
    step.before();
    const ProgramRun run = InFolder(dir.Path(), "web " + step.args);
    EXPECT_EQ(run.exitCode, step.exitCode) << step.why;
    EXPECT_EQ(run.out, step.printed) << step.why;
    EXPECT_EQ(run.err, step.error) << step.why;
  }
  // Checked after the last step, so the sysop's page has outlasted both runs that ended with 1.
  EXPECT_EQ(ReadBytes(fs::path(out) / "index.html"), "<p>mine</p>");
}

}  // namespace
}  // namespace brim::test
