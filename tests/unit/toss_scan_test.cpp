// InterBBS between two boards in folders of their own: the scan sends the door's posts once,
// the toss puts them on the other board through its filter, once, and neither repeats or loses
// anything when it is killed before any of its file operations and run again.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>

#include "interbbs/echomail.h"
#include "interbbs/net_command.h"
#include "interbbs/oneliner.h"
#include "interbbs/scan.h"
#include "interbbs/scan_state.h"
#include "interbbs/toss.h"
#include "interbbs/toss_state.h"
#include "shared/activity_log.h"
#include "shared/config_file.h"
#include "shared/store_log.h"
#include "shared/text.h"
#include "support/file_faults.h"
#include "support/scenario.h"

namespace brim::ftn {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

const Moment kNow = test::MomentAt(CivilDate{2026, 12, 24}, 14, 3, 22);

// A board as a point of its BBS, with its inbound and outbound beside its folder.
struct Board {
  Board(Address address, const std::string& name) : work(dir.Path() / "door") {
    fs::create_directories(dir.Path() / "door");
    fs::create_directories(dir.Path() / "in");
    fs::create_directories(dir.Path() / "out");
    config.address = address;
    config.uplink = address;
    config.uplink.point = 0;
    config.bbs = name;
    config.origin = name;
    config.password = "PW";
    config.inbound = dir.Path() / "in";
    config.outbound = dir.Path() / "out";
  }
  fs::path Folder() const { return work.Root(); }
  void Post(const std::string& poster, const std::string& text, const Moment& at = kNow) {
    AutoMessageStore store(work);
    StoreAndLogPost(store, work, at, poster, Left(poster, 24), text, 5);
  }
  ScanReport ScanNow() { return Scan(work, config, kNow); }
  TossReport TossNow() { return Toss(work, config, kNow); }
  std::vector<fs::path> Outbound() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(config.outbound)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
  }
  // A packet as the board's uplink passes it on to the board.
  void Receive(Packet packet, const std::string& name = "0000beef.pkt") {
    packet.header.from = config.uplink;
    packet.header.to = config.address;
    packet.header.password = config.password;
    WriteBytes(config.inbound / name, WritePacket(packet));
  }
  // BRIMQUIL.NET with the board's settings, for the commands as brimutil runs them.
  void WriteNetConfig() const {
    WriteBytes(Folder() / kNetConfigFileName,
               "address = " + AddressText(config.address) +
                   "\r\nuplink = " + AddressText(config.uplink) + "\r\nbbs = " + config.bbs +
                   "\r\ninbound = " + config.inbound.string() + "\r\noutbound = " +
                   config.outbound.string() + "\r\npassword = " + config.password + "\r\n");
  }
  std::vector<std::string> Store() const { return ReadLines(Folder() / kStoreFileName, 100); }
  std::string Log() const { return ReadBytes(Folder() / kLogFileName); }

  test::TempDir dir;
  WorkDir work;
  NetConfig config;
};

Packet ReadBack(const fs::path& file) {
  auto read = ReadPacket(ReadBytes(file));
  EXPECT_TRUE(std::holds_alternative<Packet>(read));
  return std::holds_alternative<Packet>(read) ? std::get<Packet>(read) : Packet{};
}

// An echomail message as another board's one-liner script writes it.
PackedMessage Oneliner(const std::string& msgId, std::vector<std::string> lines,
                       const std::string& area = "FSX_DAT",
                       const std::string& date = "24 Dec 26  10:00:00") {
  PackedMessage message;
  message.dateTime = date;
  message.to = kOnelinerTo;
  message.from = "Sysop";
  message.subject = kOnelinerSubject;
  message.body = "AREA:" + area + "\r";
  if (!msgId.empty()) message.body += "\x01MSGID: " + msgId + "\r";
  for (const std::string& line : lines) message.body += line + "\r";
  message.body += "--- script\r * Origin: far (21:3/1)\rSEEN-BY: 3/1\r";
  return message;
}

TEST(InterBbs, TheDoorsPostsGoOutOnceAndLandOnTheOtherBoardOnceAndNeverComeBack) {
  Board a(Address{21, 1, 100, 1}, "Board A"), b(Address{21, 1, 200, 1}, "Board B");
  EXPECT_TRUE(a.ScanNow().first);
  EXPECT_TRUE(b.ScanNow().first);
  EXPECT_EQ(a.Outbound(), std::vector<fs::path>{});

  const std::string longName = "Christopher Montgomery Abernathy";  // 32: the log keeps 24
  a.Post("QUILL TESTER", "hello from A");
  a.Post(longName, "a longer name");
  ScanReport sent = a.ScanNow();
  EXPECT_EQ(sent.oneliners, 2);
  ASSERT_EQ(a.Outbound().size(), 1u);
  const fs::path file = a.Outbound()[0];
  EXPECT_EQ(sent.packets, std::vector<std::string>{file.filename().string()});
  EXPECT_EQ(file.filename().string().size(), 12u);
  const Packet packet = ReadBack(file);
  EXPECT_EQ(packet.header.from, a.config.address);
  EXPECT_EQ(packet.header.to, a.config.uplink);
  EXPECT_EQ(packet.header.password, "PW");
  ASSERT_EQ(packet.messages.size(), 2u);
  const PackedMessage& first = packet.messages[0];
  EXPECT_EQ(first.to, "IBBS1LINE");
  EXPECT_EQ(first.from, "QUILL TESTER");
  EXPECT_EQ(first.subject, "InterBBS Oneliner");
  EXPECT_EQ(first.dateTime, "24 Dec 26  14:03:22");
  EchoBody body = ReadEchoBody(first.body);
  EXPECT_EQ(body.area, "FSX_DAT");
  EXPECT_EQ(body.msgId, "21:1/100.1 " + file.stem().string());
  EXPECT_EQ(body.lines, OnelinerLines("QUILL TESTER", "Board A", "hello from A"));
  EXPECT_EQ(ReadEchoBody(packet.messages[1].body).lines,
            OnelinerLines(longName, "Board A", "a longer name"));
  EXPECT_NE(body.msgId, ReadEchoBody(packet.messages[1].body).msgId);
  EXPECT_EQ(a.ScanNow().oneliners, 0);
  EXPECT_EQ(a.Outbound().size(), 1u);

  b.Post("LOCAL CALLER", "on B first");
  EXPECT_EQ(b.ScanNow().oneliners, 1);
  for (const fs::path& f : b.Outbound()) fs::remove(f);
  b.Receive(packet);
  EXPECT_EQ(TossSummary(b.TossNow()), "2 oneliners from 1 packet, 0 turned down, 0 repeated");
  EXPECT_EQ(fs::directory_iterator(b.config.inbound), fs::directory_iterator());
  const std::vector<std::string> store = b.Store();
  ASSERT_EQ(store.size(), 3u);
  EXPECT_EQ(store[1], "QUILL TESTER@Board A~12-24-2026~hello from A");
  EXPECT_EQ(store[2], longName + "@Board A~12-24-2026~a longer name");
  EXPECT_EQ(test::Occurrences(
                b.Log(), "BRIMQUILL NET  14:03:22  Dec.24.2O26  Posted By: QUILL TESTER@Board A"),
            1u);
  // Imported posts never go out again; the same packet again adds nothing.
  EXPECT_EQ(b.ScanNow().oneliners, 0);
  b.Receive(packet);
  EXPECT_EQ(TossSummary(b.TossNow()), "0 oneliners from 1 packet, 0 turned down, 2 repeated");
  EXPECT_EQ(b.Store().size(), 3u);
  // The board's own messages coming back through the network are not added.
  a.Receive(packet);
  EXPECT_EQ(TossSummary(a.TossNow()), "0 oneliners from 1 packet, 0 turned down, 2 repeated");
}

TEST(InterBbs, TheFilterTheDateAndTheLayoutDecideWhatComesIn) {
  Board b(Address{21, 1, 200, 1}, "Board B");
  WriteBytes(b.Folder() / kFilterFileName, "blorp\r\n");
  WriteBytes(b.Folder() / kConfigFileName, "CL:/R3\r\n");  // no Advertising, as the door
  Packet packet;
  packet.messages = {
      Oneliner("21:3/1 1", {"Author: |12Far", "Source: Far BBS", "Oneliner: you are |04stupid"}),
      Oneliner("21:3/1 2", {"Author: Far", "Source: Far BBS", "Oneliner: a blorp here"}),
      Oneliner("21:3/1 3", {"Author: Far", "Source: Far BBS", "Oneliner: buy now, call 555-1234"}),
      Oneliner("", {"Author: Far", "Source: Far BBS", "Oneliner: no msgid", "Oneliner: two"}),
      Oneliner("", {"Author: Far", "Source: Far BBS", "Oneliner: no msgid", "Oneliner: two"}),
      Oneliner("21:3/1 4", {"Author: Far", "Source: Far BBS", "Oneliner: from 2024"}, "FSX_DAT",
               "01 Jan 24  10:00:00"),
      Oneliner("21:3/1 5", {"Author: Far", "Source: Far BBS", "Oneliner: other echo"}, "FSX_GEN"),
      Oneliner("21:3/1 6", {"BBSLIST: Far BBS", "far.example:23"}),
  };
  b.Receive(packet);
  EXPECT_EQ(TossSummary(b.TossNow()),
            "3 oneliners from 1 packet, 2 turned down, 1 repeated, 1 too old");
  EXPECT_EQ(b.Store(), (std::vector<std::string>{"Far@Far BBS~12-24-2026~buy now, call 555-1234",
                                                 "Far@Far BBS~12-24-2026~no msgid",
                                                 "Far@Far BBS~12-24-2026~two"}));
  const std::string log = b.Log(), messages = ReadBytes(b.Folder() / kMessageFileName);
  const TurnedDownLine cussing{"Cussing", 0, "NET", "0"};
  const std::string hit =
      TurnedDownEntry(kNow, "Far@Far BBS", "you are stupid", cussing, EntryOrigin::kNetwork);
  EXPECT_EQ(test::Occurrences(log, hit), 1u);
  EXPECT_EQ(test::Occurrences(messages, hit), 1u);
  EXPECT_NE(hit.find("CUSSING"), std::string::npos);
  EXPECT_NE(hit.find("    0 Bps    (NET)  Access Level: UNKNOWN "), std::string::npos) << hit;
  EXPECT_EQ(test::Occurrences(messages, "DATA WORD"), 1u);
  EXPECT_EQ(test::Occurrences(log, "BRIMQUILL NET"), 5u);
}

// Two points of one hub that first scan in the same second still write packets of names of
// their own into its inbound; their messages carry the zone of the time they give.
TEST(InterBbs, TwoPointsOfOneHubNameTheirPacketsApartAndGiveTheirTimeZone) {
  Board a(Address{21, 1, 100, 1}, "A"), b(Address{21, 1, 100, 2}, "B");
  a.ScanNow();
  b.ScanNow();
  a.Post("ONE", "from A");
  b.Post("TWO", "from B");
  const struct {
    int offset;
    const char* tzutc;
  } zones[] = {{60, "0100"}, {-300, "-0500"}};
  Moment now = kNow;
  now.utcOffsetMinutes = zones[0].offset;
  const ScanReport fromA = Scan(a.work, a.config, now);
  now.utcOffsetMinutes = zones[1].offset;
  const ScanReport fromB = Scan(b.work, b.config, now);
  ASSERT_EQ(fromA.packets.size(), 1u);
  ASSERT_EQ(fromB.packets.size(), 1u);
  EXPECT_NE(fromA.packets[0], fromB.packets[0]);
  const Packet packets[] = {ReadBack(a.Outbound()[0]), ReadBack(b.Outbound()[0])};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NE(packets[i].messages[0].body.find(std::string("\x01TZUTC: ") + zones[i].tzutc + "\r"),
              std::string::npos);
  }
}

// A log whose first line is as long as a line can be read (the zeros a crash can leave at a
// file's start): the mark still knows the log, so the posts it holds are not sent again.
TEST(InterBbs, ALogWithAnOverlongFirstLineIsNotSentAgainByTheNextScans) {
  Board a(Address{21, 1, 100, 1}, "Board A");
  WriteBytes(a.Folder() / kLogFileName, std::string(kMaxLineBytes + 100, '\0') + "\r\n");
  a.Post("ONE", "before the first scan");
  EXPECT_TRUE(a.ScanNow().first);
  EXPECT_EQ(a.ScanNow().oneliners, 0);
  a.Post("TWO", "after it");
  EXPECT_EQ(a.ScanNow().oneliners, 1);
  EXPECT_EQ(a.ScanNow().oneliners, 0);
}

TEST(InterBbs, APacketThatCannotBeTossedIsSetAsideWithItsReason) {
  Board b(Address{21, 1, 200, 1}, "Board B");
  Packet good;
  good.messages = {Oneliner("21:3/1 1", {"Author: Far", "Source: Far", "Oneliner: hi"})};
  b.Receive(good, "00000001.PKT");
  std::string wrongPassword = ReadBytes(b.config.inbound / "00000001.PKT");
  wrongPassword[26] = 'X';
  Packet elsewhere = good;
  const struct {
    std::string name, bytes, reason;
  } cases[] = {
      {"00000002.pkt", "not a packet at all", "shorter than a packet header"},
      {"00000003.out", wrongPassword, "wrong packet password"},
      {"00000004.pkt", std::string(), ""},
  };
  for (const auto& c : cases) {
    if (!c.bytes.empty()) WriteBytes(b.config.inbound / c.name, c.bytes);
  }
  // Addressed to another board, and from a system that is not the uplink.
  elsewhere.header.from = b.config.uplink;
  elsewhere.header.to = Address{21, 1, 300, 0};
  elsewhere.header.password = "PW";
  WriteBytes(b.config.inbound / "00000005.pkt", WritePacket(elsewhere));
  elsewhere.header.from = Address{21, 9, 9, 0};
  elsewhere.header.to = b.config.address;
  WriteBytes(b.config.inbound / "00000006.pkt", WritePacket(elsewhere));
  WriteBytes(b.config.inbound / "00000002.bad", "an earlier one");
  WriteBytes(b.config.inbound / "readme.txt", "not a packet name");

  TossReport report = b.TossNow();
  EXPECT_EQ(TossSummary(report),
            "1 oneliner from 1 packet, 0 turned down, 0 repeated, 4 bad packets");
  const std::string in = b.config.inbound.string() + "/";
  EXPECT_EQ(
      report.warnings,
      (std::vector<std::string>{
          "packet " + in + "00000002.pkt shorter than a packet header; set aside as 00000002.1.bad",
          "packet " + in + "00000003.out wrong packet password; set aside as 00000003.bad",
          "packet " + in +
              "00000005.pkt addressed to 21:1/300, not to this board's "
              "21:1/200.1; set aside as 00000005.bad",
          "packet " + in +
              "00000006.pkt from 21:9/9, not from the uplink 21:1/200; set "
              "aside as 00000006.bad",
      }));
  EXPECT_TRUE(fs::exists(b.config.inbound / "readme.txt"));
  EXPECT_EQ(ReadBytes(b.config.inbound / "00000002.bad"), "an earlier one");
}

// The board's outbound holds each text in one packet once and nothing else (a scan stopped
// midway left no hidden file behind the run after it), and a scan now sends nothing more.
void ExpectSentOnce(Board& a, const std::vector<std::string>& texts, const std::string& where) {
  std::string bodies;
  for (const fs::path& file : a.Outbound()) {
    ASSERT_NE(file.filename().string().front(), '.') << where << ": " << file;
    ASSERT_EQ(file.extension(), ".pkt") << where << ": " << file;
    for (const PackedMessage& m : ReadBack(file).messages) bodies += m.body;
  }
  EXPECT_EQ(a.ScanNow().oneliners, 0) << where;
  for (const std::string& text : texts) {
    EXPECT_EQ(test::Occurrences(bodies, "Oneliner: " + text), 1u) << where << ": " << text;
  }
}

// Two oneliners the board takes and one its filter turns down.
Packet TossedPacket() {
  Packet packet;
  packet.messages = {
      Oneliner("21:3/1 1", {"Author: Far", "Source: F", "Oneliner: one", "Oneliner: two"}),
      Oneliner("21:3/1 2", {"Author: Far", "Source: F", "Oneliner: stupid three"}),
  };
  return packet;
}

// The board that held "already here" took the packet's oneliners once and logged each once,
// also when the packet comes again; nothing of the toss is left over.
void ExpectTossedOnce(Board& b, const Packet& packet, const std::string& where) {
  b.Receive(packet);  // once more, as a tosser that sends again would
  b.TossNow();
  EXPECT_EQ(b.Store(), (std::vector<std::string>{"LOCAL~12-24-2026~already here",
                                                 "Far@F~12-24-2026~one", "Far@F~12-24-2026~two"}))
      << where;
  const std::string log = b.Log();
  EXPECT_EQ(test::Occurrences(log, "NET  14:03:22"), 3u) << where;
  EXPECT_EQ(test::Occurrences(log, "\xBA stupid three"), 1u) << where;
  EXPECT_EQ(test::Occurrences(ReadBytes(b.Folder() / kMessageFileName), "\xBA stupid three"), 1u)
      << where;
  EXPECT_FALSE(fs::exists(b.Folder() / kStagedStoreName)) << where;
  EXPECT_EQ(fs::directory_iterator(b.config.inbound), fs::directory_iterator()) << where;
}

// The texts the board's outbound holds, in packet order.
std::vector<std::string> SentTexts(const Board& a) {
  std::vector<std::string> texts;
  for (const fs::path& file : a.Outbound()) {
    for (const PackedMessage& m : ReadBack(file).messages) {
      const std::vector<std::string> lines = ReadEchoBody(m.body).lines;
      texts.push_back(lines.empty() ? "" : lines.back().substr(lines.back().find(": ") + 2));
    }
  }
  return texts;
}

// The log as a door's save tried again after an outage may leave it behind a scan that read
// its entry: moved behind one another node logged since (so its place follows the store's
// order), or cut back, with or without one logged after it. The next scan sends what is new
// and nothing twice, and an old state without the posts it read last still reads on from its
// mark.
TEST(InterBbs, AScanSendsEachPostOnceThoughADoorMovedOrCutBackAnEntryItRead) {
  const std::string two = PostedEntry(kNow, "TWO", "second post");
  const struct {
    const char* name;
    void (*change)(Board& a, const std::string& two);
    std::vector<std::string> sent;  // by the scan after the change
  } cases[] = {
      {"moved behind another",
       [](Board& a, const std::string& entry) {
         a.Post("THREE", "third post");
         std::string log = a.Log();
         log.erase(log.find(entry), entry.size());
         WriteBytes(a.Folder() / kLogFileName, log + entry);
       },
       {"third post"}},
      {"cut back, another after",
       [](Board& a, const std::string& entry) {
         std::string log = a.Log();
         WriteBytes(a.Folder() / kLogFileName, log.erase(log.find(entry), entry.size()));
         a.Post("THREE", "third post");
       },
       {"third post"}},
      {"cut back",
       [](Board& a, const std::string& entry) {
         std::string log = a.Log();
         WriteBytes(a.Folder() / kLogFileName, log.erase(log.find(entry), entry.size()));
       },
       {}},
      {"an older version's state",
       [](Board& a, const std::string&) {
         const std::vector<std::string> lines = ReadLines(a.Folder() / kScanStateFileName, 200);
         WriteBytes(a.Folder() / kScanStateFileName,
                    JoinLines(std::vector<std::string>(lines.begin(), lines.begin() + 3)));
         a.Post("THREE", "third post");
       },
       {"third post"}},
  };
  for (const auto& c : cases) {
    Board a(Address{21, 1, 100, 1}, "A");
    a.ScanNow();
    a.Post("ONE", "first post");
    a.Post("TWO", "second post");
    a.ScanNow();
    c.change(a, two);
    a.ScanNow();
    a.Post("FOUR", "fourth post");
    a.ScanNow();
    std::vector<std::string> sent{"first post", "second post"};
    sent.insert(sent.end(), c.sent.begin(), c.sent.end());
    sent.push_back("fourth post");
    EXPECT_EQ(SentTexts(a), sent) << c.name;
  }
}

// Crashes the process before the given file operation, as SIGKILL would there.
int stepsSeen = 0, crashAtStep = -1;
void CountOrCrash() {
  if (stepsSeen++ == crashAtStep) _exit(0);
}

// Runs run() in a child killed before its step-th file operation; the number of operations a
// whole run takes when step is -1.
template <typename Run>
int RunKilledAt(int step, Run run) {
  pid_t child = fork();
  if (child == 0) {
    stepsSeen = 0;
    crashAtStep = step;
    detail::fileStepHook = CountOrCrash;
    run();
    _exit(step < 0 ? 10 + std::min(stepsSeen, 200) : 3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InterBbs, AScanKilledBeforeAnyFileOperationAndRunAgainSendsEachPostOnce) {
  auto setUp = [](Board& a) {
    a.ScanNow();
    a.Post("ONE", "first post");
    a.Post("TWO", "second post");
  };
  int steps = 0;
  {
    Board a(Address{21, 1, 100, 1}, "A");
    setUp(a);
    steps = RunKilledAt(-1, [&] { a.ScanNow(); }) - 10;
  }
  ASSERT_GT(steps, 5);
  for (int step = 0; step < steps; ++step) {
    Board a(Address{21, 1, 100, 1}, "A");
    setUp(a);
    ASSERT_EQ(RunKilledAt(step, [&] { a.ScanNow(); }), 0) << "step " << step;
    // An idle toss, run between, clears a killed rewrite's temporary file too; a staged
    // packet the scan's state names is the next scan's to send.
    if (step % 2 == 1) {
      a.TossNow();
      for (const fs::path& file : a.Outbound()) {
        EXPECT_NE(file.filename().string().rfind("..", 0), 0u) << "step " << step << ": " << file;
      }
    }
    a.ScanNow();
    ExpectSentOnce(a, {"first post", "second post"}, "step " + std::to_string(step));
  }
}

TEST(InterBbs, ATossKilledBeforeAnyFileOperationAndRunAgainAddsAndLogsEachOnce) {
  const Packet packet = TossedPacket();
  auto setUp = [&](Board& b) {
    b.Post("LOCAL", "already here");
    b.Receive(packet);
  };
  int steps = 0;
  {
    Board b(Address{21, 1, 200, 1}, "B");
    setUp(b);
    steps = RunKilledAt(-1, [&] { b.TossNow(); }) - 10;
  }
  ASSERT_GT(steps, 5);
  for (int step = 0; step < steps; ++step) {
    Board b(Address{21, 1, 200, 1}, "B");
    setUp(b);
    ASSERT_EQ(RunKilledAt(step, [&] { b.TossNow(); }), 0) << "step " << step;
    b.TossNow();
    ExpectTossedOnce(b, TossedPacket(), "step " + std::to_string(step));
  }
}

// The folders out of reach from a file step on for a time, on a clock of the test's own that
// each pause between two tries moves on a second: a brick restart in virtual time.
struct FolderAway {
  FolderAway(int from, MonoMs downMs)
      : faults([this, from, downMs](int step) {
          if (step == from) down = clock;
          return down && clock < *down + downMs ? ENOTCONN : 0;
        }) {}
  OutageWaits Waits() {
    return OutageWaits{
        [this] { return clock; },
        [this] { clock += 1000; },
        [this](const FolderOutage& first) { began.push_back(OutageBeganLine(first)); },
        [this](const FolderOutage& first, MonoMs ms) {
          ended.push_back(OutageEndedLine(first, ms));
        },
    };
  }

  MonoMs clock = 0;
  std::optional<MonoMs> down;
  std::vector<std::string> began, ended;
  test::FileFaults faults;
};

using SetUp = std::function<void(Board&)>;

// The file steps a command takes on a board set up by setUp.
int StepsOf(NetCommand command, const SetUp& setUp) {
  Board board(Address{21, 1, 200, 1}, "B");
  setUp(board);
  FolderAway never(0, 0);
  RunNetCommand(command, board.work, kNow, never.Waits());
  return never.faults.Steps();
}

// A run with its folders out of reach from a step on: for 7 s it is tried again until it is
// done, one line when it begins to wait and one when the folder is back; for longer it gives
// up after 30 s with the reason. check then gets a board that had such a run, its result, and
// where the outage came, for each step of the command and each length of outage.
void FromEachStep(NetCommand command, const SetUp& setUp,
                  const std::function<void(Board&, const NetResult&, const std::string&)>& check) {
  const int steps = StepsOf(command, setUp);
  ASSERT_GT(steps, 5);
  for (const MonoMs downMs : {7000, 60000}) {
    for (int step = 0; step < steps; ++step) {
      const std::string where =
          "step " + std::to_string(step) + ", down " + std::to_string(downMs) + " ms";
      Board board(Address{21, 1, 200, 1}, "B");
      setUp(board);
      NetResult result;
      {
        FolderAway away(step, downMs);
        result = RunNetCommand(command, board.work, kNow, away.Waits());
        EXPECT_EQ(away.began.size(), 1u) << where;
        if (downMs < kOutagePatienceMs) {
          EXPECT_EQ(result.exitCode, 0) << where << ": " << result.failure;
          EXPECT_EQ(away.ended.size(), 1u) << where;
          EXPECT_GE(away.clock, downMs) << where;
        } else {
          EXPECT_EQ(result.exitCode, 1) << where;
          EXPECT_NE(result.failure.find(std::strerror(ENOTCONN)), std::string::npos) << where;
          EXPECT_EQ(away.ended, std::vector<std::string>{}) << where;
          EXPECT_GE(away.clock, kOutagePatienceMs) << where;
          EXPECT_LT(away.clock, kOutagePatienceMs + 2000) << where;
        }
      }
      check(board, result, where);  // the folders back
    }
  }
}

TEST(InterBbsOutage, AScanWaitsForItsFoldersFromAnyStepAndSendsEachPostOnce) {
  auto setUp = [](Board& a) {
    a.WriteNetConfig();
    a.ScanNow();
    a.Post("ONE", "first post");
    a.Post("TWO", "second post");
  };
  FromEachStep(NetCommand::kScan, setUp, [](Board& a, const NetResult& result, auto& where) {
    if (result.exitCode == 0) {
      ASSERT_EQ(a.Outbound().size(), 1u) << where;
      EXPECT_EQ(result.summary, "2 oneliners in " + a.Outbound()[0].filename().string()) << where;
    } else {
      a.ScanNow();  // the next run, the folder back
    }
    ExpectSentOnce(a, {"first post", "second post"}, where);
  });
}

TEST(InterBbsOutage, ATossWaitsForItsFoldersFromAnyStepAndAddsAndLogsEachOnce) {
  auto setUp = [](Board& b) {
    b.WriteNetConfig();
    b.Post("LOCAL", "already here");
    b.Receive(TossedPacket());
  };
  FromEachStep(NetCommand::kToss, setUp, [](Board& b, const NetResult& result, auto& where) {
    if (result.exitCode == 0) {
      EXPECT_EQ(result.summary, "2 oneliners from 1 packet, 1 turned down, 0 repeated") << where;
    } else {
      b.TossNow();  // the next run, the folder back
    }
    ExpectTossedOnce(b, TossedPacket(), where);
  });
}

// The state files name their packets by name alone, in the folders BRIMQUIL.NET names: a state
// that names a path would have a run remove or rename a file outside them.
TEST(InterBbsState, APacketIsNamedNeverPointedAt) {
  const struct Case {
    const char* name;
    bool taken;
  } cases[] = {
      {"00000001.pkt", true}, {".6b2e785e.tmp", true},    {"../BRIMQUIL.DAT", false},
      {"/etc/passwd", false}, {"in/00000001.pkt", false}, {"..", false},
  };
  for (const Case& c : cases) {
    const auto toss = ParseTossState({std::string("toss ") + c.name});
    EXPECT_EQ(std::holds_alternative<TossState>(toss), c.taken) << c.name;
    const auto scan = ParseScanState({"log File Created", "line 1", "next 00000001",
                                      std::string("send ") + c.name, "as 00000001.pkt"});
    EXPECT_EQ(scan.has_value(), c.taken) << c.name;
  }
}

// Both keys of every message are kept; a state of an older version, which kept one (the MSGID,
// or the hash of a message without one), is read as it stands and written back so.
TEST(InterBbsState, TheSeenKeysOfThisVersionAndOfAnOlderOneAreRead) {
  const std::string hash = "#0123456789abcdef";
  const std::vector<std::string> lines{"seen 21:3/1 1", "seen " + hash,
                                       "seen " + hash + " 21:3/1 2"};
  const auto parsed = ParseTossState(lines);
  ASSERT_TRUE(std::holds_alternative<TossState>(parsed));
  const TossState& state = std::get<TossState>(parsed);
  EXPECT_EQ(state.seen,
            (std::deque<SeenMessage>{{"", "21:3/1 1"}, {hash, ""}, {hash, "21:3/1 2"}}));
  EXPECT_EQ(TossStateBytes(state), JoinLines(lines));
}

// "direction": a board that only receives sends nothing, not even later what was saved then;
// one that only sends takes packets from its inbound unread, so none pile up.
TEST(InterBbs, ABoardThatOnlySendsOrOnlyReceivesDoesItsHalf) {
  Board a(Address{21, 1, 100, 1}, "A");
  a.config.sends = false;
  a.ScanNow();
  a.Post("ONE", "kept at home");
  EXPECT_EQ(ScanSummary(a.ScanNow()),
            "0 oneliners: this board only receives (direction = receive in BRIMQUIL.NET)");
  EXPECT_EQ(a.Outbound(), std::vector<fs::path>{});
  a.config.sends = true;
  a.Post("TWO", "sent");
  EXPECT_EQ(a.ScanNow().oneliners, 1);
  EXPECT_EQ(SentTexts(a), std::vector<std::string>{"sent"});

  Board b(Address{21, 1, 200, 1}, "B");
  b.config.receives = false;
  b.Receive(TossedPacket());
  EXPECT_EQ(TossSummary(b.TossNow()),
            "0 oneliners: this board only sends (direction = send in BRIMQUIL.NET); 1 packet "
            "removed unread");
  EXPECT_EQ(b.Store(), std::vector<std::string>{});
  EXPECT_EQ(fs::directory_iterator(b.config.inbound), fs::directory_iterator());
}

// A poll that fails may say nothing: a packet that has waited an hour and more in the outbound
// is named by each command, a younger one is not.
TEST(InterBbs, APacketThatWaitedTooLongInTheOutboundIsNamed) {
  Board a(Address{21, 1, 100, 1}, "A");
  a.WriteNetConfig();
  Moment now = kNow;
  now.unixSeconds = std::time(nullptr);
  const struct {
    const char* name;
    int64_t age;
  } packets[] = {{"00000001.pkt", 2 * 3600 + 60}, {"00000002.pkt", 600}};
  for (const auto& p : packets) {
    WriteBytes(a.config.outbound / p.name, "packet");
    fs::last_write_time(a.config.outbound / p.name,
                        fs::file_time_type::clock::now() - std::chrono::seconds(p.age));
  }
  const std::vector<std::string> stale{
      "packet " + (a.config.outbound / "00000001.pkt").string() +
      " has waited 2 h in the outbound: the mailer has not sent it to the uplink (is the link "
      "up? a poll that fails may say nothing)"};
  for (NetCommand command : {NetCommand::kScan, NetCommand::kToss}) {
    FolderAway never(0, 0);
    EXPECT_EQ(RunNetCommand(command, a.work, now, never.Waits()).warnings, stale);
  }
}

}  // namespace
}  // namespace brim::ftn
