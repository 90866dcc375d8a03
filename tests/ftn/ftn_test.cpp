// Two FTN systems with a Brimquill board each, as tests/ftn/run.sh sets them up (binkd and
// crashmail, A on 127.0.0.2 and B on 127.0.0.3) and names in BRIM_FTN_ROOT; without it the test
// is skipped. A caller posts through the door on one board and a caller on the other board sees
// the post, carried by each board's round as the shipped cron line runs it; the oneliners other
// boards' software wrote land on both boards once and clean; carrying the mail again adds and
// sends nothing.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "interbbs/echomail.h"
#include "interbbs/oneliner.h"
#include "interbbs/packet.h"
#include "platform/system_clock.h"
#include "shared/store.h"
#include "support/caller_visit.h"
#include "support/program_run.h"
#include "support/scenario.h"

namespace brim::test {
namespace {

namespace fs = std::filesystem;

const std::string kDoor = BRIM_BUILD_DIR "/src/brimquil";

struct Systems {
  fs::path root;
  fs::path Board(const std::string& name) const { return root / name / "board"; }
  // Runs carry.sh with the arguments; its output, for a failure's message.
  std::string Carry(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"/bin/bash", (root / "carry.sh").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    ProgramRun run = RunProgram(argv, 60000);
    EXPECT_EQ(run.exitCode, 0) << "carry.sh " << testing::PrintToString(args) << "\n"
                               << run.out << run.err;
    return run.out;
  }
  std::string Store(const std::string& name) const {
    return ReadBytes(Board(name) / kStoreFileName);
  }
};

std::optional<Systems> FromEnvironment() {
  const char* root = std::getenv("BRIM_FTN_ROOT");
  if (root == nullptr) return std::nullopt;
  return Systems{root};
}

// A caller's visit to a board: a post, or a look at the board when text is empty.
std::string VisitBoard(const Systems& systems, const std::string& name, const std::string& text) {
  TempDir scratch;
  Visit visit(kDoor, 1, systems.Board(name), text, scratch.Path() / "door.err", "QUILL", "TESTER");
  const bool done = visit.RunToEnd(30000);
  visit.Stop();
  EXPECT_TRUE(done) << visit.screen.ScreenText() << "\n" << ReadBytes(visit.errors);
  if (!text.empty()) {
    EXPECT_TRUE(visit.saved) << visit.screen.ScreenText();
  }
  EXPECT_EQ(visit.exitCode, 0);
  return visit.board;
}

// One packed message of the echo from a third board, 21:4/1.
ftn::PackedMessage FarMessage(const std::string& kludges, const std::string& lines) {
  ftn::PackedMessage message;
  message.fromNet = 4;
  message.fromNode = 1;
  message.toNet = 1;
  message.toNode = 100;
  message.dateTime = ftn::PackedDateTime(CivilDate{ThisYear(), 1, 5}, 12, 0, 0);
  message.to = ftn::kOnelinerTo;
  message.from = "Far Poster";
  message.subject = ftn::kOnelinerSubject;
  message.body =
      "AREA:FSX_DAT\r" + kludges + lines +
      "\r--- Mystic BBS\r * Origin: Far Away BBS (21:4/1)\rSEEN-BY: 4/1\r\x01PATH: 4/1\r";
  return message;
}

// Oneliners as other boards' software writes them, from a third system that feeds system A:
// pipe codes, ANSI and UTF-8 accents, one that comes again without its MSGID, and one whose
// poster's name holds a word of the boards' BQFILTER.DAT.
void ThirdBoardsOneliners(const Systems& systems) {
  ftn::Packet packet;
  packet.header.from = ftn::Address{21, 4, 1, 0};
  packet.header.to = ftn::Address{21, 1, 100, 0};
  packet.header.password = "FARPW";
  const std::string ansi =
      "Author: \x1b[1;33mZo\xC3\xAB\x1b[0m\rSource: Far Away BBS\r"
      "Oneliner: \x1b[31mcaf\xC3\xA9\x1b[0m cr\xC3\xA8me";
  packet.messages = {
      FarMessage("\x01MSGID: 21:4/1 0badf00d\r\x01PID: Mystic 1.12\r",
                 "Author: |15Far |07Poster\r\rSource: |09Far |03Away BBS\r\r"
                 "Oneliner: |12Pipe |14codes |00are |XXgone"),
      FarMessage("\x01MSGID: 21:4/1 0badf00e\r\x01"
                 "CHRS: UTF-8 4\r",
                 ansi),
      FarMessage("\x01"
                 "CHRS: UTF-8 4\r",
                 ansi),
      FarMessage("\x01MSGID: 21:4/1 0badf00f\r",
                 "Author: ZorkMid Dealer\rSource: Far Away BBS\rOneliner: cheap zorkmids"),
  };
  WriteBytes(systems.root / "A" / "node" / "inbound" / "0badf00d.pkt", ftn::WritePacket(packet));
}

TEST(FtnSystems, PostsTravelBothWaysOnceAndNothingRepeats) {
  const std::optional<Systems> systems = FromEnvironment();
  if (!systems) {
    GTEST_SKIP() << "no FTN systems: tests/ftn/run.sh sets up binkd and crashmail and runs this";
  }
  systems->Carry({"util", "A", "scan"});  // the first scan marks where the boards' logs stand
  systems->Carry({"util", "B", "scan"});

  VisitBoard(*systems, "A", "Hello from board A");
  const long long start = MonotonicMs();
  systems->Carry({"A", "B"});
  const long long took = MonotonicMs() - start;
  std::cout << "ftn: a post on A reached B's board in " << took / 1000.0 << " s\n";
  std::string board = VisitBoard(*systems, "B", "");
  EXPECT_NE(board.find("QUILL TESTER@Board A"), std::string::npos) << board;
  EXPECT_NE(board.find("Hello from board A"), std::string::npos) << board;

  VisitBoard(*systems, "B", "Hello from board B");
  systems->Carry({"B", "A"});
  board = VisitBoard(*systems, "A", "");
  EXPECT_NE(board.find("QUILL TESTER@Board B"), std::string::npos) << board;
  EXPECT_NE(board.find("Hello from board B"), std::string::npos) << board;

  ThirdBoardsOneliners(*systems);
  systems->Carry({"A", "B"});
  systems->Carry({"B", "A"});
  const std::string date = "~01-05-" + std::to_string(ThisYear()) + "~";
  const std::string third = "Far Poster@Far Away BBS" + date + "Pipe codes are gone";
  const std::string accents = "Zoe@Far Away BBS" + date + "cafe creme";
  for (const char* name : {"A", "B"}) {
    const std::string store = systems->Store(name);
    EXPECT_EQ(Occurrences(store, third), 1u) << name << ":\n" << store;
    EXPECT_EQ(Occurrences(store, accents), 1u) << name << ":\n" << store;
    EXPECT_EQ(Occurrences(store, "zorkmids"), 0u) << name << ":\n" << store;
    EXPECT_EQ(Occurrences(store, "Hello from board A"), 1u) << name << ":\n" << store;
    EXPECT_EQ(Occurrences(store, "Hello from board B"), 1u) << name << ":\n" << store;
  }
  board = VisitBoard(*systems, "B", "");
  EXPECT_NE(board.find("Far Poster@Far Away BBS"), std::string::npos) << board;

  // Every step once more, both ways: nothing is added and nothing is sent.
  const std::string storeA = systems->Store("A"), storeB = systems->Store("B");
  const std::string logA = ReadBytes(systems->Board("A") / "BRIMQUIL.LOG");
  for (int round = 0; round < 2; ++round) {
    const std::string nothing =
        "0 oneliners: nothing new, no packet\n"
        "0 oneliners from 0 packets, 0 turned down, 0 repeated\n";
    EXPECT_EQ(systems->Carry({"A", "B"}), nothing + nothing);
    systems->Carry({"B", "A"});
  }
  EXPECT_EQ(systems->Store("A"), storeA);
  EXPECT_EQ(systems->Store("B"), storeB);
  EXPECT_EQ(ReadBytes(systems->Board("A") / "BRIMQUIL.LOG"), logA);
  for (const char* name : {"A", "B"}) {
    for (const char* folder : {"in", "out"}) {
      EXPECT_EQ(fs::directory_iterator(systems->Board(name) / folder), fs::directory_iterator())
          << name << " " << folder;
    }
  }
}

}  // namespace
}  // namespace brim::test
