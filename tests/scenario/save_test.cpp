// Saving a post and refusing one: the store, the log and the sysop message file after a whole
// visit, and what the caller sees meanwhile.

#include <gtest/gtest.h>

#include "scenario/visit.h"
#include "shared/activity_log.h"
#include "shared/store.h"
#include "support/door_probe.h"

namespace brim::test {
namespace {

std::string Golden(std::string_view name) {
  return ReadBytes(std::filesystem::path(BRIM_SOURCE_DIR) / "tests/golden" / name);
}

// A visit from the board on, by a named caller on the line (or LOCAL), on 10-10-2000.
struct SaveVisit {
  explicit SaveVisit(bool remote) : probe(s.Prepare()) {
    s.platform.SetStart(CivilDate{2000, 10, 10}, 14, 3, 20);
    CallerInfo& caller = probe.caller();
    caller.SessionMode = "LOCAL";
    if (remote) probe.OpenRemote();
    caller.FullFirstName = caller.FirstName = "Test";
    caller.FullLastName = caller.LastName = "Caller";
    caller.PortSpeed = "2400";
    caller.AccessLevel = "20";
  }
  int Run() { return probe.RunFrom(Stage::Board); }
  DoorScenario s;
  DoorProbe probe;
};

TEST(Save, ACleanPostIsStoredLastAndLoggedAndTheVisitEndsSaved) {
  SaveVisit v(false);
  std::string old;
  for (int i = 1; i <= 6; ++i) old += StoreLine("P" + std::to_string(i), "t", 2000);
  v.s.Write(kStoreFileName, old);
  PostWith(v.s, "  Hello all, the new game room opens Friday!  \rS");
  EXPECT_EQ(v.Run(), 0);
  // Six old records: the oldest drops out, the new one is last, trimmed.
  EXPECT_EQ(v.s.Read(kStoreFileName),
            old.substr(old.find("\r\n") + 2) +
                "Test Caller~10-10-2000~Hello all, the new game room opens Friday!\r\n");
  EXPECT_EQ(v.s.Read(kLogFileName), Golden("posted_visit.log"));
  EXPECT_FALSE(v.s.Exists(kMessageFileName));
  EXPECT_EQ(v.s.door->Board().EndState, "DONE");
  EXPECT_TRUE(v.s.platform.ScreenShows("Saved.")) << v.s.platform.ScreenText();
  EXPECT_TRUE(v.s.platform.ScreenShows("Hello all, the new game room opens Friday!"));
}

// A LOCAL visit without a drop file has no caller's name: the record has an empty poster,
// which the board shows as UNKNOWN, and the log says UNKNOWN.
TEST(Save, ALocalPostWithoutADropFileIsStoredWithoutAName) {
  DoorScenario s;
  PostWith(s, "Hello from the console\rS");
  s.platform.OnScreenKeys("Hello from the console", {"N"});
  EXPECT_EQ(s.Run("/L /Q"), 0);
  const std::string store = s.Read(kStoreFileName);
  EXPECT_TRUE(store.starts_with("~")) << store;
  EXPECT_TRUE(store.ends_with("~Hello from the console\r\n")) << store;
  EXPECT_NE(s.Read(kLogFileName).find("UNKNOWN"), std::string::npos);
  EXPECT_TRUE(s.platform.ScreenShows("Posted By: UNKNOWN")) << s.platform.ScreenText();
}

TEST(Save, WhatTheCallerSeesOfAnAcceptedPost) {
  SaveVisit v(true);
  PostWith(v.s, "hi\rS");
  v.Run();
  const std::string& bytes = v.s.CallerBytes();
  size_t scan = bytes.find(" Scanning for Illegal Posts");
  ASSERT_NE(scan, std::string::npos);
  // Forty dots behind the notice, the post in light green on blue, the saving notice.
  std::string rest = bytes.substr(scan);
  EXPECT_NE(rest.find("\x1b[10;29H" + std::string(40, '.')), std::string::npos);
  EXPECT_NE(rest.find("\x1b[12;1H\x1b[1;32m\x1b[44mhi\r\n"), std::string::npos) << rest;
  EXPECT_NE(rest.find("\x1b[5;1;32m\x1b[40m\x1b[10;1H\xFE\x1b[0;1;37m Saving AutoMessage."),
            std::string::npos);
  EXPECT_LT(rest.find("Saving AutoMessage."), rest.find("Saved."));
}

TEST(Save, ARefusedPostGoesToTheLogAndTheSysopAndEndsAborted) {
  SaveVisit v(true);
  v.probe.caller().FirstName = "Other";
  v.probe.caller().FullFirstName = "Other";
  v.s.Write(kStoreFileName, StoreLine("Old", "old text", 2000));
  PostWith(v.s, "my ass\rS");
  // " Aborted." and " [Delaying]" stay for 25 seconds, then the board is shown once more.
  bool heldAt24 = false, goneAt26 = false;
  v.s.platform.WhenScreenShows("[Delaying]", [&](FakePlatform& p) {
    p.CallAt(p.Now() + 24000, [&](FakePlatform& p) { heldAt24 = p.ScreenShows("[Delaying]"); });
    p.CallAt(p.Now() + 26000, [&](FakePlatform& p) { goneAt26 = !p.ScreenShows("[Delaying]"); });
  });
  EXPECT_EQ(v.Run(), 0);
  EXPECT_EQ(v.s.Read(kStoreFileName), StoreLine("Old", "old text", 2000));
  EXPECT_EQ(v.s.Read(kLogFileName), Golden("turned_down_visit.log"));
  EXPECT_EQ(v.s.Read(kMessageFileName), Golden("turned_down_visit.msg"));
  EXPECT_EQ(v.s.door->Board().EndState, "ABORTED");
  EXPECT_TRUE(heldAt24);
  EXPECT_TRUE(goneAt26);
  const std::string& bytes = v.s.CallerBytes();
  std::string hit = bytes.substr(bytes.find(" Scanning for Illegal Posts"));
  // Eight words compared; the Cussing label blinks; "ass" is underlined in columns 4-6.
  EXPECT_NE(hit.find("\x1b[10;29H........\x1b[40m\x1b[5;1;33m\x1b[2;7HNo Cussing"),
            std::string::npos)
      << hit;
  EXPECT_NE(hit.find("\x1b[13;4H\x1b[0;1;35m\x1b[40m\xC4\xC4\xC4"), std::string::npos);
  EXPECT_NE(hit.find(" Saving Message to Sysop."), std::string::npos);
  EXPECT_NE(hit.find("\x1b[10;27H.."), std::string::npos);
  EXPECT_NE(hit.find(" Aborted.\x1b[1;33m [Delaying]"), std::string::npos);
  EXPECT_NE(hit.find("\x1b[12;1H\x1b[1;31m\x1b[44mmy ass\r\n"), std::string::npos);
  EXPECT_EQ(v.s.platform.sound.tones.size(), 2u);
}

TEST(Save, ACustomWordHitBlinksNoLabelAndNamesDataWord) {
  SaveVisit v(false);
  v.probe.filter().CustomWords = {" PARTY "};
  v.probe.caller().AccessLevel = "0";
  v.probe.caller().PortSpeed = "";
  PostWith(v.s, "big party tonight\rS");
  Cell underline[8];
  v.s.platform.WhenScreenShows("[Delaying]", [&](FakePlatform& p) {
    for (int c = 0; c < 8; ++c) underline[c] = p.screen.At(13, 4 + c);
  });
  v.Run();
  // "party" and the blank after it: columns 5 to 10.
  for (int c = 0; c < 8; ++c) {
    bool under = c >= 1 && c <= 6;
    EXPECT_EQ(underline[c].ch, under ? '\xC4' : ' ') << "column " << 4 + c;
  }
  std::string log = v.s.Read(kLogFileName);
  EXPECT_NE(log.find("\xC8\xCD\xCD DATA WORD \xCD\xCD\xCD\xCD\xCD\xCD     0 Bps  (LOCAL)  "
                     "Access Level: UNKNOWN "),
            std::string::npos);
}

TEST(Save, TheDotsOfManyCustomWordsStartOverFromTheSameColumn) {
  SaveVisit v(true);
  std::vector<std::string>& words = v.probe.filter().CustomWords;
  for (int i = 0; i < 999; ++i) words.push_back("NOWORD" + std::to_string(i));
  PostWith(v.s, "fine\rS");
  v.Run();
  const std::string& bytes = v.s.CallerBytes();
  size_t from = bytes.find(" Scanning for Illegal Posts");
  std::string scan = bytes.substr(from, bytes.find("Saving AutoMessage.") - from);
  EXPECT_EQ(std::count(scan.begin(), scan.end(), '.'), 40 + 999);
  // The first row holds the 40 built-in dots and 7 more (columns 29 to 75); each later row
  // starts over at column 29 and holds up to 47.
  size_t run = 0, longest = 0;
  for (char ch : scan) {
    run = ch == '.' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_EQ(longest, 47u);
  EXPECT_NE(scan.find(std::string(47, '.') + "\x1b[10;29H"), std::string::npos);
  EXPECT_EQ(v.s.door->Board().EndState, "DONE");
}

TEST(Save, WithEveryCategoryOffAndNoCustomWordsThePostIsNotScanned) {
  SaveVisit v(true);
  v.probe.settings().ScanOff = {false, true, true, true, true};
  PostWith(v.s, "you are stupid\rS");
  v.Run();
  EXPECT_EQ(v.s.CallerBytes().find("Scanning"), std::string::npos);
  EXPECT_EQ(v.s.door->Board().EndState, "DONE");
  EXPECT_NE(v.s.Read(kStoreFileName).find("you are stupid"), std::string::npos);
}

TEST(Save, APostOfBlanksOnlyIsGivenUpAndStoresNothing) {
  SaveVisit v(false);
  v.s.Write(kStoreFileName, StoreLine("Old", "old", 2000));
  PostWith(v.s, "\t\rS");
  DeclineNextQuestion(v.s.platform);
  v.Run();
  EXPECT_EQ(v.s.Read(kStoreFileName), StoreLine("Old", "old", 2000));
  EXPECT_EQ(v.s.door->Board().EndState, "ABORTED");  // the "N" at the second question
}

TEST(Save, QuickModeShowsTheBoardRightAfterSaving) {
  for (bool quick : {false, true}) {
    SaveVisit v(false);
    v.probe.settings().QuickMode = quick;
    MonoMs chosen = 0;
    v.s.platform.OnScreenKeys("Post a AutoMessage", {"Y"});
    v.s.platform.OnScreenKeys("Write your AutoMessage.", {"h", "i", "\r"});
    v.s.platform.WhenScreenShows("[S]ave", [&](FakePlatform& p) {
      chosen = p.Now();
      p.keyboard.keys.push_back("S");
    });
    v.Run();
    // The choice's 0.8 seconds and the scan's 0.1; unless quick, the closing wait and the exit
    // wait of 2 seconds each (counted on whole seconds).
    MonoMs took = v.s.platform.Now() - chosen;
    if (quick) {
      EXPECT_LT(took, 1000);
    } else {
      EXPECT_GT(took, 3000);
    }
    EXPECT_EQ(v.s.door->Board().EndState, "DONE");
  }
}

// The store and the log are written while the carrier-loss event waits: the hang-up is acted
// on after the save, and the post is not lost.
TEST(Save, AHangUpWhileSavingIsActedOnOnceThePostIsWritten) {
  SaveVisit v(true);
  PostWith(v.s, "hello\rS");
  v.s.platform.WhenScreenShows("Scanning for Illegal Posts",
                               [](FakePlatform& p) { p.link.carrier = false; });
  v.Run();
  EXPECT_NE(v.s.Read(kStoreFileName).find("Test Caller~10-10-2000~hello"), std::string::npos);
  EXPECT_NE(v.s.Read(kLogFileName).find("hello"), std::string::npos);
  EXPECT_TRUE(v.s.platform.ScreenShows("Loss of Carrier has been detected."));
  EXPECT_FALSE(v.s.platform.ScreenShows("Saved."));
}

}  // namespace
}  // namespace brim::test
