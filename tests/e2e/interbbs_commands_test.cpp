// brimutil toss and scan as a scheduler runs them, in the door's folder without a terminal:
// what they print, the lines on standard error, and the exit codes.

#include <filesystem>

#include <gtest/gtest.h>

#include "interbbs/echomail.h"
#include "interbbs/oneliner.h"
#include "interbbs/packet.h"
#include "support/program_run.h"
#include "support/scenario.h"

namespace brim::test {
namespace {

namespace fs = std::filesystem;

const std::string kUtil = BRIM_BUILD_DIR "/src/brimutil";

// The shell changes to the folder and then exec replaces it with brimutil, so the exit code and
// standard error are the program's own, and names it prints start at "./". The folder is in single
// quotes and must hold none itself; the command is left unquoted, so the shell splits it into
// arguments.
ProgramRun InFolder(const fs::path& folder, const std::string& command) {
  return RunProgram(
      {"/bin/sh", "-c", "cd '" + folder.string() + "' && exec " + kUtil + " " + command});
}

// One folder serves the whole test, and each step supplies what the one before found missing, so
// the order of the steps matters. Setup faults end with 2, an unreadable state file with 1, and a
// run with nothing to do with 0.
TEST(InterBbsCommands, WhatTheyPrintAndTheirExitCodes) {
  TempDir dir;
  ProgramRun run = InFolder(dir.Path(), "toss");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err,
            "brimutil: ./BRIMQUIL.NET: no such file; InterBBS is not set up here (see "
            "\"InterBBS\" in docs/sysop.md)\n");

  // The message below counts lines in this file: address is 1, uplink 2, bbs 3, inbound 4 and
  // outbound 5, the folder that does not exist yet.
  WriteBytes(dir.Path() / "BRIMQUIL.NET",
             "address = 21:1/100.1\r\nuplink = 21:1/100\r\n"
             "bbs = Board A\r\ninbound = in\r\noutbound = out\r\n");
  run = InFolder(dir.Path(), "scan");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "brimutil: BRIMQUIL.NET line 5: outbound ./out: No such file or directory\n");

  // The hub has not written to the board yet: the scan needs no inbound, the toss says so.
  fs::create_directory(dir.Path() / "out");
  run = InFolder(dir.Path(), "toss");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err,
            "brimutil: inbound ./in does not exist yet: nothing has come in (the mailer or the "
            "tosser makes it when it first writes to the board)\n");
  fs::create_directory(dir.Path() / "in");
  // The scan that ended with 2 left no mark behind: this one still reports itself as the first.
  run = InFolder(dir.Path(), "scan");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            "0 oneliners: the first scan marks the end of BRIMQUIL.LOG; posts saved from now on "
            "go out\n");
  // Each scan is a new process, so the different answer shows that the mark outlives the run that
  // set it.
  EXPECT_EQ(InFolder(dir.Path(), "scan").out, "0 oneliners: nothing new, no packet\n");

  // Seven bytes cannot hold a packet header. The upper-case extension is picked up too, and the
  // file keeps its base name when set aside. A bad packet has its own count, is not among the "0
  // packets", and leaves the exit code at 0.
  WriteBytes(dir.Path() / "in" / "0000abcd.PKT", "garbage");
  run = InFolder(dir.Path(), "toss");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "0 oneliners from 0 packets, 0 turned down, 0 repeated, 1 bad packet\n");
  EXPECT_EQ(run.err,
            "brimutil: packet ./in/0000abcd.PKT shorter than a packet header; set aside as "
            "0000abcd.bad\n");
  EXPECT_TRUE(fs::exists(dir.Path() / "in" / "0000abcd.bad"));

  // The bad packet is already set aside, so this failure comes from the state file alone, which
  // toss reads even with no packet waiting. It comes last because toss stops here from now on.
  WriteBytes(dir.Path() / "BRIMQUIL.SEN", "something else\r\n");
  run = InFolder(dir.Path(), "toss");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "brimutil: cannot read ./BRIMQUIL.SEN: line 1: not a line this program writes (remove "
            "the file to start afresh: messages seen before may then come in again)\n");
}

// Oneliners as the software of the scene writes them, through brimutil toss into a board that
// shows 9: each colour-code dialect goes whole, accents become plain letters by the message's
// CHRS, a oneliner that comes again without its MSGID or under a new one comes in once, and a
// poster named with one of the sysop's words is turned down.
TEST(InterBbsCommands, OnelinersAsOtherBoardsWriteThemComeInClean) {
  // The order matters: the two "again" cases repeat the first one's oneliner and must follow it.
  // Some strings are split because a hex escape takes in every hex digit after it: "\x01" followed
  // directly by "CHRS" would read the C as part of the escape.
  const struct {
    const char* what;
    // Each kludge line ends with its own \r, since the Author line follows directly in the body.
    const char* kludges;  // after AREA
    std::string author, source, text;
    // Written without the date, which the loop below puts in at the tilde.
    const char* stored;  // "" when it is not added
  } cases[] = {
      {"ANSI", "\x01MSGID: 21:3/1 00000001\r", "\x1b[1;36mAnsi\x1b[0m Al", "Far BBS",
       "\x1b[31mRed\x1b[0m and \x1b[1;5mblink", "Ansi Al@Far BBS~Red and blink"},
      {"Synchronet Ctrl-A",
       "\x01MSGID: 21:3/2 00000001\r\x01"
       "CHRS: CP437 2\r",
       "\x01hSync\x01n Sam",
       "\x01"
       "4Sync BBS",
       "\x01rhello\x01n there", "Sync Sam@Sync BBS~hello there"},
      {"WWIV hearts", "\x01MSGID: 21:3/3 00000001\r",
       "\x03"
       "5Wes",
       "WWIV BBS",
       "\x03"
       "1heart\x03"
       "0 codes",
       "Wes@WWIV BBS~heart codes"},
      {"PCBoard", "\x01MSGID: 21:3/4 00000001\r", "@X1FPat", "PCB BBS", "@X0Eat @X07work",
       "Pat@PCB BBS~at work"},
      {"nested pipes", "\x01MSGID: 21:3/5 00000001\r", "|0|011Mo", "|12Mystic", "|15|0|011nested",
       "Mo@Mystic~nested"},
      {"CP437",
       "\x01MSGID: 21:3/6 00000001\r\x01"
       "CHRS: CP437 2\r",
       "Ren\x82", "Caf\x82 BBS", "na\x8bve caf\x82", "Rene@Cafe BBS~naive cafe"},
      {"UTF-8",
       "\x01MSGID: 21:3/7 00000001\r\x01"
       "CHRS: UTF-8 4\r",
       "Zo\xC3\xAB", "SBBS", "caf\xC3\xA9 cr\xC3\xA8me", "Zoe@SBBS~cafe creme"},
      {"Latin-1",
       "\x01MSGID: 21:3/8 00000001\r\x01"
       "CHRS: LATIN-1 2\r",
       "J\xF6rg", "Husky",
       "gr\xFC\xDF"
       "e",
       "Jorg@Husky~grusse"},
      {"again without its MSGID", "", "\x1b[1;36mAnsi\x1b[0m Al", "Far BBS",
       "\x1b[31mRed\x1b[0m and \x1b[1;5mblink", ""},
      {"again under a new MSGID", "\x01MSGID: 21:3/1 00000099\r", "Ansi Al", "Far BBS",
       "Red and blink", ""},
      {"a sysop's word in the name", "\x01MSGID: 21:3/9 00000001\r", "ZorkMid Dealer", "Far BBS",
       "buy my stuff", ""},
  };
  TempDir dir;
  fs::create_directory(dir.Path() / "in");
  fs::create_directory(dir.Path() / "out");
  WriteBytes(dir.Path() / "BRIMQUIL.NET",
             "address = 21:1/100.1\r\nuplink = 21:1/100\r\n"
             "bbs = Board A\r\ninbound = in\r\noutbound = out\r\n");
  WriteBytes(dir.Path() / "BRIMQUIL.CFG", "CL:/U\r\n");
  // Lower case here, while the poster is "ZorkMid Dealer": the match must ignore case and find the
  // word within a longer name.
  WriteBytes(dir.Path() / "BQFILTER.DAT", "zorkmid\r\n");
  ftn::Packet packet;
  // The addresses agree with BRIMQUIL.NET above: from the uplink 21:1/100 to this board, its point
  // 1.
  packet.header.from = ftn::Address{21, 1, 100, 0};
  packet.header.to = ftn::Address{21, 1, 100, 1};
  const std::string date = ftn::PackedDateTime(CivilDate{ThisYear(), 1, 5}, 12, 0, 0);
  std::string stored;
  for (const auto& c : cases) {
    ftn::PackedMessage message;
    message.dateTime = date;
    message.to = ftn::kOnelinerTo;
    message.from = "Sysop";
    message.subject = ftn::kOnelinerSubject;
    message.body = std::string("AREA:FSX_DAT\r") + c.kludges + "Author: " + c.author +
                   "\rSource: " + c.source + "\rOneliner: " + c.text +
                   "\r--- \r * Origin: far (21:3/1)\rSEEN-BY: 1/100 3/1\r\x01PATH: 3/1\r";
    // Every case goes into the one packet, including those that must not be added.
    packet.messages.push_back(message);
    if (*c.stored != '\0') {
      const std::string line = c.stored;
      const size_t tilde = line.find('~');
      // "Wes@WWIV BBS~heart codes" becomes "Wes@WWIV BBS~01-05-", the year, then "~heart codes":
      // substr(tilde) keeps the tilde, which closes the date.
      stored += line.substr(0, tilde) + "~01-05-" + std::to_string(ThisYear()) +
                line.substr(tilde) + "\r\n";
    }
  }
  WriteBytes(dir.Path() / "in" / "0000abcd.pkt", ftn::WritePacket(packet));
  const ProgramRun run = InFolder(dir.Path(), "toss");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The eleven cases add up: eight dialects and character sets stored, one name turned down, two
  // repeats.
  EXPECT_EQ(run.out, "8 oneliners from 1 packet, 1 turned down, 2 repeated\n");
  // The whole file is compared, so an extra line, a changed order or a leftover colour code fails
  // here.
  EXPECT_EQ(ReadBytes(dir.Path() / "BRIMQUIL.DAT"), stored);
  const std::string messages = ReadBytes(dir.Path() / "BRIMQUIL.MSG");
  // The oneliner turned down leaves a trace for the sysop, with the name spelled as it came in.
  EXPECT_NE(messages.find("ZorkMid Dealer@Far BBS"), std::string::npos) << messages;
}

}  // namespace
}  // namespace brim::test
