// brimutil toss and scan as a scheduler runs them, in the door's folder without a terminal:
// what they print, the lines on standard error, and the exit codes.

#include <filesystem>

#include <gtest/gtest.h>

#include "support/program_run.h"
#include "support/scenario.h"

namespace brim::test {
namespace {

namespace fs = std::filesystem;

// A single test drives one temporary folder through successive setups, from no configuration to a
// damaged state file, and runs the utility afresh after each change. Nothing but the files in that
// folder links one run to the next, so the steps depend on their order.
const std::string kUtil = BRIM_BUILD_DIR "/src/brimutil";

// The quotes keep a folder path with spaces whole, though one holding a single quote would break
// the command; command itself is split into words by the shell. With exec the utility replaces the
// shell, so the exit code is its own.
ProgramRun InFolder(const fs::path& folder, const std::string& command) {
  return RunProgram(
      {"/bin/sh", "-c", "cd '" + folder.string() + "' && exec " + kUtil + " " + command});
}

TEST(InterBbsCommands, WhatTheyPrintAndTheirExitCodes) {
  TempDir dir;
  ProgramRun run = InFolder(dir.Path(), "toss");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err,
            "brimutil: ./BRIMQUIL.NET: no such file; InterBBS is not set up here (see "
            "\"InterBBS\" in docs/sysop.md)\n");

  WriteBytes(dir.Path() / "BRIMQUIL.NET",
             "address = 21:1/100.1\r\nuplink = 21:1/100\r\n"
             "bbs = Board A\r\ninbound = in\r\noutbound = out\r\n");
  run = InFolder(dir.Path(), "scan");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "brimutil: BRIMQUIL.NET line 4: inbound ./in: No such file or directory\n");

  fs::create_directory(dir.Path() / "in");
  fs::create_directory(dir.Path() / "out");
  run = InFolder(dir.Path(), "scan");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            "0 oneliners: the first scan marks the end of BRIMQUIL.LOG; posts saved from now on "
            "go out\n");
  // Same command, different answer: the scan before it has already marked the end of the log.
  EXPECT_EQ(InFolder(dir.Path(), "scan").out, "0 oneliners: nothing new, no packet\n");

  // Seven bytes cannot hold a packet header. A bad packet is counted and renamed, yet the run
  // still ends with 0.
  WriteBytes(dir.Path() / "in" / "0000abcd.PKT", "garbage");
  run = InFolder(dir.Path(), "toss");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "0 oneliners from 0 packets, 0 turned down, 0 repeated, 1 bad packet\n");
  EXPECT_EQ(run.err,
            "brimutil: packet ./in/0000abcd.PKT shorter than a packet header; set aside as "
            "0000abcd.bad\n");
  EXPECT_TRUE(fs::exists(dir.Path() / "in" / "0000abcd.bad"));

  // An unreadable state file ends the run with 1, where the setup errors above gave 2.
  WriteBytes(dir.Path() / "BRIMQUIL.SEN", "something else\r\n");
  run = InFolder(dir.Path(), "toss");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "brimutil: cannot read ./BRIMQUIL.SEN: line 1: not a line this program writes (remove "
            "the file to start afresh: messages seen before may then come in again)\n");
}

}  // namespace
}  // namespace brim::test
