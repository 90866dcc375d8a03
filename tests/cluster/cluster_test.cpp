// Nodes on several hosts over one shared folder: 32 doors with telnet callers, half through
// each of two mounts of one network volume, all saving at once, while the utilities add
// AutoMessages through both mounts; and rounds of doors saving while the volume's brick is
// killed and started again some seconds later, with a door starting and the InterBBS scan and
// toss running while it is down. tests/cluster/run.sh makes a GlusterFS volume,
// mounts it twice and names the mounts in BRIM_CLUSTER_MOUNTS ("first:second"), and the
// commands that name the brick's process and start it again in BRIM_CLUSTER_BRICK_PID and _UP;
// without them the tests are skipped. BRIM_CLUSTER_DOORS sets another number of doors, and one
// local folder named twice ("/tmp/x:/tmp/x") tries the first test without a cluster.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interbbs/echomail.h"
#include "interbbs/net_config.h"
#include "interbbs/oneliner.h"
#include "interbbs/packet.h"
#include "platform/system_clock.h"
#include "shared/activity_log.h"
#include "shared/files.h"
#include "shared/store.h"
#include "support/ansi_terminal.h"
#include "support/caller_visit.h"
#include "support/pty_process.h"
#include "support/scenario.h"
#include "support/telnet_client.h"

namespace brim::test {
namespace {

namespace fs = std::filesystem;

const std::string kDoor = BRIM_BUILD_DIR "/src/brimquil";
const std::string kUtil = BRIM_BUILD_DIR "/src/brimutil";
const int kDoors = std::getenv("BRIM_CLUSTER_DOORS")
                       ? std::clamp(std::atoi(std::getenv("BRIM_CLUSTER_DOORS")), 1, 64)
                       : 32;
constexpr int kUtilityRuns = 4;
constexpr long long kVisitLimitMs = 90000;

// The utilities adding one AutoMessage, typed as a sysop types it once each prompt shows.
struct UtilityRun {
  UtilityRun(const fs::path& folder, const std::string& text)
      : text(text), process({kUtil}, folder, 25, 80, {"TERM=xterm-256color"}) {}

  void Pass() {
    process.Pump(terminal, 0);
    const std::vector<std::pair<std::string, std::string>> steps{
        {"Your Choice (A/C/D/E/M/R/", "a"},  // "2/" joins once a log exists
        {"User's Name [Default: UNKNOWN] >>", "Sysop\r"},
        {"Month (01-12) [Default:", "\r"},
        {"Day (01-31) [Default:", "\r"},
        {"Year (", "\r"},
        {"Message to be displayed:", text + "\r"},
    };
    if (step < steps.size()) {
      if (terminal.Shows(steps[step].first)) process.Type(steps[step++].second);
    } else if (terminal.Shows(steps[0].first) && brim::MonotonicMs() - lastQuit > 300) {
      // Back at the menu: quit. A key typed during a short wait between screens is taken by
      // it, so the key is typed again until the utilities end.
      process.Type("q");
      lastQuit = brim::MonotonicMs();
    }
  }
  bool Done() { return process.Ended() || (step == 6 && process.WaitExit(terminal, 0)); }

  std::string text;
  PtyProcess process;
  AnsiTerminal terminal{AnsiTerminal::Flavor::kXterm, 25, 80};
  size_t step = 0;
  long long lastQuit = 0;
};

// A log line of an entry is 80 characters: a box's top or bottom line.
bool WholeEntryLine(const std::string& line, char corner) {
  return line.size() == 80 && line.front() == corner;
}

// The texts of the log's posted entries, in order; an empty optional when a line is torn.
std::optional<std::vector<std::string>> PostedTexts(const std::vector<std::string>& lines) {
  std::vector<std::string> texts;
  if (lines.empty() || !lines[0].starts_with("File Created on ")) return std::nullopt;
  for (size_t i = 1; i < lines.size(); i += 3) {
    if (i + 2 >= lines.size() || !lines[i].empty() || !WholeEntryLine(lines[i + 1], '\xDA') ||
        !WholeEntryLine(lines[i + 2], '\xC0')) {
      return std::nullopt;
    }
    std::string text = lines[i + 2].substr(2, 76);
    text.erase(text.find_last_not_of(' ') + 1);
    texts.push_back(text);
  }
  return texts;
}

// Every post is logged once and no log line is torn. The store holds distinct whole records
// of the run, and its doors' records are the newest logged ones, in the log's order: a rewrite
// that worked on a stale copy would drop a post another node had just saved.
void ExpectLoggedOnceAndStoredInOrder(const fs::path& first, const fs::path& second,
                                      const std::set<std::string>& posted,
                                      const std::set<std::string>& added) {
  std::optional<std::vector<std::string>> logged =
      PostedTexts(ReadLines(second / kLogFileName, 100000));
  ASSERT_TRUE(logged) << ReadBytes(second / kLogFileName);
  for (const std::string& text : posted) {
    EXPECT_EQ(std::count(logged->begin(), logged->end(), text), 1)
        << text << "\n"
        << ReadBytes(second / kLogFileName);
  }
  EXPECT_EQ(logged->size(), posted.size());
  const std::vector<std::string> store = ReadLines(first / kStoreFileName, 100000);
  std::set<std::string> seen;
  std::vector<std::string> doorRecords;
  for (const std::string& line : store) {
    EXPECT_TRUE(seen.insert(line).second) << "twice in the store: " << line;
    std::optional<BoardRecord> record = AutoMessageStore::ParseBoardRecord(line, 2000);
    ASSERT_TRUE(record) << "torn store line: " << line;
    EXPECT_TRUE(posted.count(record->Text) || added.count(record->Text)) << line;
    if (posted.count(record->Text)) doorRecords.push_back(record->Text);
  }
  ASSERT_FALSE(doorRecords.empty());
  const std::vector<std::string> newest(logged->end() - static_cast<long>(doorRecords.size()),
                                        logged->end());
  EXPECT_EQ(doorRecords, newest);
}

std::vector<std::string> Leftovers(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".BRIMQUIL.")) names.push_back(name);
  }
  return names;
}

// A name for this run in letters only: the filter folds digits, and a telephone number
// pattern would turn a post down.
std::string RunName() {
  unsigned long long value = static_cast<unsigned long long>(time(nullptr)) * 100000 + getpid();
  std::string name = "run";
  for (; value > 0; value /= 26) name += static_cast<char>('a' + value % 26);
  return name;
}

// The two mounts of the run's folder, made for this run; empty when there are none.
std::optional<std::pair<fs::path, fs::path>> RunFolders(const std::string& run) {
  const char* mounts = std::getenv("BRIM_CLUSTER_MOUNTS");
  if (mounts == nullptr || std::string(mounts).find(':') == std::string::npos) return {};
  const std::string both = mounts;
  const fs::path first = fs::path(both.substr(0, both.find(':'))) / run;
  const fs::path second = fs::path(both.substr(both.find(':') + 1)) / run;
  fs::create_directory(first);
  return std::make_pair(first, second);
}

// What one host rewrote under the lock, the other reads under the lock at once, whole and new,
// though it had read the old file a moment before.
TEST(ClusterFolder, UnderTheLockEachMountReadsWhatTheOtherJustWrote) {
  const std::optional<std::pair<fs::path, fs::path>> folders = RunFolders(RunName() + "x");
  if (!folders) GTEST_SKIP() << "no shared folder mounted twice: tests/cluster/run.sh runs this";
  const WorkDir first(folders->first), second(folders->second);
  int stale = 0;
  for (int round = 0; round < 100; ++round) {
    const WorkDir& writer = round % 2 == 0 ? first : second;
    const WorkDir& reader = round % 2 == 0 ? second : first;
    const std::string line = "round " + std::to_string(round);
    ReadLines(reader / kStoreFileName, 10);  // as a board shown a moment before the save
    {
      DirLock lock(writer);
      RewriteFile(writer / kStoreFileName, line + "\r\n");
    }
    DirLock lock(reader);
    if (ReadLines(reader / kStoreFileName, 10) != std::vector<std::string>{line}) ++stale;
  }
  EXPECT_EQ(stale, 0) << "reads of an old copy in 100 rounds";
  fs::remove_all(folders->first);
}

TEST(ClusterFolder, DoorsOnTwoMountsSaveEveryPostOnceWhileTheUtilitiesEdit) {
  const std::string run = RunName();
  const std::optional<std::pair<fs::path, fs::path>> folders = RunFolders(run);
  if (!folders) {
    GTEST_SKIP() << "no shared folder mounted twice: tests/cluster/run.sh sets up GlusterFS "
                    "(as root) and runs this test";
  }
  const auto& [first, second] = *folders;
  for (int node = 1; node <= kDoors; ++node) {
    fs::create_directory(first / ("node" + std::to_string(node)));
  }
  TempDir scratch;
  const long long start = brim::MonotonicMs();

  std::vector<std::unique_ptr<Visit>> visits;
  std::set<std::string> posted;
  for (int node = 1; node <= kDoors; ++node) {
    const bool onFirst = node % 2 == 1;
    const std::string text = "Node " + std::to_string(node) + " says hello through mount " +
                             (onFirst ? "one" : "two") + " in " + run;
    posted.insert(text);
    visits.push_back(std::make_unique<Visit>(kDoor, node, onFirst ? first : second, text,
                                             scratch.Path() / ("door" + std::to_string(node))));
  }
  std::vector<std::unique_ptr<UtilityRun>> utilities;
  std::set<std::string> added;
  int utilitiesStarted = 0;

  for (;;) {
    bool busy = false;
    for (auto& visit : visits) {
      visit->Pass();
      busy = busy || visit->step != Visit::Step::kDone;
    }
    // The utilities run one after another, through each mount in turn, while the doors save.
    if ((utilities.empty() || utilities.back()->Done()) && utilitiesStarted < kUtilityRuns) {
      const std::string text = "Sysop edit " + std::to_string(++utilitiesStarted) + " in " + run;
      added.insert(text);
      utilities.push_back(
          std::make_unique<UtilityRun>(utilitiesStarted % 2 == 1 ? first : second, text));
    }
    for (auto& utility : utilities) {
      if (!utility->Done()) {
        utility->Pass();
        busy = true;
      }
    }
    busy = busy || utilitiesStarted < kUtilityRuns;
    if (!busy || brim::MonotonicMs() - start > kVisitLimitMs) break;
  }
  const long long took = brim::MonotonicMs() - start;

  int saved = 0;
  for (auto& visit : visits) {
    visit->Stop();
    saved += visit->saved ? 1 : 0;
    EXPECT_TRUE(visit->saved) << "node " << visit->node << " did not see Saved.\n"
                              << visit->screen.ScreenText() << "\ntranscript:\n"
                              << visit->line.client.Transcript() << "\nstandard error:\n"
                              << ReadBytes(visit->errors);
    EXPECT_EQ(visit->exitCode, 0) << "node " << visit->node;
    // A stale handle that was opened again is no failure: nothing to report.
    EXPECT_EQ(ReadBytes(visit->errors), "") << "node " << visit->node;
    EXPECT_TRUE(fs::exists(first / ("node" + std::to_string(visit->node)) / "DORINFO1.OLD"));
  }
  for (auto& utility : utilities) {
    EXPECT_EQ(utility->process.WaitExit(utility->terminal, 5000), 0)
        << utility->terminal.ScreenText();
  }
  EXPECT_EQ(utilitiesStarted, kUtilityRuns);
  std::cout << "cluster: " << saved << " of " << kDoors << " visits saw \"Saved.\" in " << took
            << " ms, with " << utilitiesStarted << " utility edits\n";

  ExpectLoggedOnceAndStoredInOrder(first, second, posted, added);

  // No temporary file of a rewrite is left behind.
  EXPECT_EQ(Leftovers(first), std::vector<std::string>{});
  fs::remove_all(first);
}

// The first line a shell command writes.
std::string FirstLineOf(const std::string& command) {
  std::string line;
  if (FILE* out = popen(command.c_str(), "r")) {
    char buffer[256];
    if (fgets(buffer, sizeof buffer, out)) line = buffer;
    pclose(out);
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// True when a path on the mount can be looked at: its client is connected.
bool Reachable(const fs::path& path) {
  std::error_code error;
  return fs::status(path, error).type() != fs::file_type::none && !error;
}

// A shell command run in a child while the test goes on pumping the doors.
struct Background {
  explicit Background(const std::string& command) {
    pid = fork();
    if (pid == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
      _exit(127);
    }
  }
  // The exit code once it ended.
  std::optional<int> Ended() {
    int status = 0;
    if (!exit && waitpid(pid, &status, WNOHANG) == pid) {
      exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return exit;
  }
  pid_t pid;
  std::optional<int> exit;
};

// The lines of a program's standard error that are not its notes of an outage it waited out:
// the wait's beginning, and (brimutil toss and scan) the folder's return.
std::vector<std::string> FailureLines(const std::string& errors) {
  std::vector<std::string> failures;
  size_t start = 0;
  for (size_t end; (end = errors.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = errors.substr(start, end - start);
    if (!line.ends_with("; trying again for up to 30 s") &&
        line.find(" is back after ") == std::string::npos) {
      failures.push_back(line);
    }
  }
  if (start < errors.size()) failures.push_back(errors.substr(start));
  return failures;
}

// True when a program's standard error says it waited for the folder.
bool Waited(const std::string& errors) {
  return errors.find("; trying again for up to 30 s\n") != std::string::npos;
}

// brimutil scan in the folder, the brick there.
void ScanIn(const fs::path& folder) {
  const std::string scan = "cd '" + folder.string() + "' && " + kUtil + " scan >/dev/null";
  ASSERT_EQ(std::system(scan.c_str()), 0);
}

// InterBBS in the shared folder, its packet folders on the same mount, and the first scan
// done: it marks where the log stands, so every post of the rounds goes out.
void SetUpInterBbs(const fs::path& folder) {
  fs::create_directory(folder / "in");
  fs::create_directory(folder / "out");
  WriteBytes(folder / ftn::kNetConfigFileName,
             "address = 21:1/100.1\r\nuplink = 21:1/100\r\nbbs = Cluster BBS\r\n"
             "inbound = in\r\noutbound = out\r\n");
  ScanIn(folder);
}

// A packet from the uplink with another board's oneliner, for a round's toss.
void ReceiveOneliner(const fs::path& folder, int round, const std::string& text) {
  ftn::Packet packet;
  packet.header.from = ftn::Address{21, 1, 100, 0};
  packet.header.to = ftn::Address{21, 1, 100, 1};
  ftn::PackedMessage message;
  const Moment now = SystemClock().Now();
  message.dateTime = ftn::PackedDateTime(now.date, now.hour, now.minute, now.second);
  message.to = ftn::kOnelinerTo;
  message.from = "Far";
  message.subject = ftn::kOnelinerSubject;
  message.body = "AREA:FSX_DAT\r\x01MSGID: 21:3/1 " + std::to_string(round + 1) +
                 "\rAuthor: Far\rSource: Far BBS\rOneliner: " + text +
                 "\r--- script\r * Origin: far (21:3/1)\r";
  packet.messages.push_back(message);
  WriteBytes(folder / "in" / ("0000000" + std::to_string(round) + ".pkt"),
             ftn::WritePacket(packet));
}

// The echomail bodies of the packets a scan wrote into the outbound.
std::string SentBodies(const fs::path& folder) {
  std::string bodies;
  for (const auto& entry : fs::directory_iterator(folder / "out")) {
    if (entry.path().extension() != ".pkt") continue;
    auto packet = ftn::ReadPacket(ReadBytes(entry.path()));
    EXPECT_TRUE(std::holds_alternative<ftn::Packet>(packet)) << entry.path();
    if (!std::holds_alternative<ftn::Packet>(packet)) continue;
    for (const ftn::PackedMessage& m : std::get<ftn::Packet>(packet).messages) bodies += m.body;
  }
  return bodies;
}

// brimutil toss or scan as a scheduler starts it in the folder a moment before the brick goes:
// the shell changes into the folder at once and runs the command once scratch holds "go"
// (Release). Its output and standard error go to scratch.
struct NetRun {
  NetRun(const fs::path& folder, const std::string& command, const fs::path& scratch)
      : errors(scratch / (command + ".err")),
        go(scratch / "go"),
        process("cd '" + folder.string() + "' && until [ -e '" + go.string() +
                "' ]; do sleep 0.05; done && exec " + kUtil + " " + command + " >'" +
                (scratch / (command + ".out")).string() + "' 2>'" + errors.string() + "'") {}
  ~NetRun() { Release(); }  // a round cut short: the command runs and ends
  void Release() const { WriteBytes(go, ""); }
  fs::path errors, go;
  Background process;
};

// The brick restarts: rounds of doors saving, the brick killed amid their saves and
// down for a few seconds (GlusterFS's client reconnects about 3 s after it is back).
constexpr int kRestartRounds = 3;
constexpr int kRestartDoors = 8;
// The brick goes once a door told its caller it saves and so many saves are done: before the
// first is done, amid them, near their end.
constexpr int kBrickKillAfterSaves[kRestartRounds] = {0, 2, 5};
constexpr long long kBrickDownMs = 5000;
// A door and the InterBBS commands start this long after the brick went.
constexpr long long kLateStartMs = 500;
constexpr long long kRestartRoundLimitMs = 60000;

// The volume's brick killed while doors save, as a server crash would, and started again some
// seconds later: every door waits for it and every post is saved and logged once, none torn.
// A sysop's add typed meanwhile waits for it too, and so do a door the BBS starts while the
// brick is down and the InterBBS toss and scan run then: the toss's oneliner comes in once,
// and every post goes out once.
TEST(ClusterFolder, DoorsSaveEveryPostThroughABrickRestart) {
  const std::string run = RunName() + "r";
  const std::optional<std::pair<fs::path, fs::path>> folders = RunFolders(run);
  const char* brickPid = std::getenv("BRIM_CLUSTER_BRICK_PID");
  const char* brickUp = std::getenv("BRIM_CLUSTER_BRICK_UP");
  if (!folders || brickPid == nullptr || brickUp == nullptr) {
    GTEST_SKIP() << "no brick to restart: tests/cluster/run.sh runs this";
  }
  const auto& [first, second] = *folders;
  TempDir scratch;
  SetUpInterBbs(first);
  std::set<std::string> posted, added, tossed;
  for (int round = 0; round < kRestartRounds; ++round) {
    std::vector<std::unique_ptr<Visit>> visits;
    for (int i = 0; i < kRestartDoors; ++i) {
      const int node = round * kRestartDoors + i + 1;
      const bool onFirst = node % 2 == 1;
      fs::create_directories(first / ("node" + std::to_string(node)));
      const std::string text =
          "Node " + std::to_string(node) + " saves through the restart in " + run;
      posted.insert(text);
      visits.push_back(std::make_unique<Visit>(kDoor, node, onFirst ? first : second, text,
                                               scratch.Path() / ("door" + std::to_string(node))));
    }
    // The sysop's add, typed while the doors save.
    const std::string sysopText =
        "Sysop adds through the restart " + std::to_string(round) + " in " + run;
    added.insert(sysopText);
    auto utility = std::make_unique<UtilityRun>(round % 2 == 0 ? first : second, sysopText);
    // A caller whose door the BBS starts in the folder as the brick goes, and the round's
    // packet, written while the brick is still there.
    const std::string letter(1, static_cast<char>('a' + round));  // the filter folds digits
    const int lateNode = 100 + round;
    const std::string lateText =
        "Node " + std::to_string(lateNode) + " saves through the restart in " + run;
    posted.insert(lateText);
    visits.push_back(std::make_unique<Visit>(kDoor, lateNode, second, lateText,
                                             scratch.Path() / ("door" + std::to_string(lateNode)),
                                             "", "NODE", Visit::Start::kHeld));
    Visit& late = *visits.back();
    const std::string oneliner = "Far says hello in round " + letter + " of " + run;
    tossed.insert(oneliner);
    posted.insert(oneliner);
    ReceiveOneliner(first, round, oneliner);
    const fs::path roundScratch = scratch.Path() / ("round" + std::to_string(round));
    fs::create_directory(roundScratch);
    NetRun scan(first, "scan", roundScratch), toss(second, "toss", roundScratch);
    bool released = false;
    const pid_t brick = std::atoi(FirstLineOf(brickPid).c_str());
    ASSERT_GT(brick, 0) << "round " << round << ": no brick process";
    const long long start = brim::MonotonicMs();
    std::optional<long long> down;
    std::optional<Background> up;
    for (;;) {
      bool busy = false, anySaving = false;
      int saves = 0;
      for (auto& visit : visits) {
        visit->Pass();
        busy = busy || visit->step != Visit::Step::kDone;
        const std::string& seen = visit->line.client.Transcript();
        anySaving = anySaving || seen.find(" Saving AutoMessage.") != std::string::npos;
        saves += visit->saved ? 1 : 0;
      }
      const long long now = brim::MonotonicMs();
      if (anySaving && !down && saves >= kBrickKillAfterSaves[round]) {
        ASSERT_EQ(kill(brick, SIGKILL), 0) << "round " << round;
        down = now;
      }
      if (down && !released && now - *down >= kLateStartMs) {
        late.Release();
        scan.Release();
        toss.Release();
        released = true;
      }
      if (down && !up && now - *down >= kBrickDownMs) up.emplace(brickUp);
      if (!utility->Done()) {
        utility->Pass();
        busy = true;
      }
      // The round ends once both mounts are connected again.
      busy = busy || !up || !up->Ended() || !Reachable(first) || !Reachable(second) ||
             !scan.process.Ended() || !toss.process.Ended();
      if (!busy || now - start > kRestartRoundLimitMs) break;
    }
    ASSERT_TRUE(up && up->Ended() == 0) << "round " << round << ": the brick did not start again";
    int waited = 0;
    for (auto& visit : visits) {
      visit->Stop();
      waited += ReadBytes(visit->errors).empty() ? 0 : 1;
      EXPECT_TRUE(visit->saved) << "round " << round << ", node " << visit->node
                                << " did not see Saved.\n"
                                << visit->screen.ScreenText() << "\nstandard error:\n"
                                << ReadBytes(visit->errors);
      EXPECT_EQ(visit->exitCode, 0) << "node " << visit->node;
      EXPECT_EQ(FailureLines(ReadBytes(visit->errors)), std::vector<std::string>{})
          << "node " << visit->node;
    }
    EXPECT_EQ(utility->process.WaitExit(utility->terminal, 30000), 0)
        << utility->terminal.ScreenText();
    EXPECT_TRUE(Waited(ReadBytes(late.errors)))
        << "round " << round << ": the late door did not wait";
    for (NetRun* command : {&scan, &toss}) {
      const std::string errors = ReadBytes(command->errors);
      EXPECT_EQ(command->process.Ended(), 0) << "round " << round << ": " << errors;
      EXPECT_EQ(FailureLines(errors), std::vector<std::string>{}) << "round " << round;
      // It also says when the folder is back: no console shares its standard error.
      EXPECT_TRUE(Waited(errors) && errors.find(" is back after ") != std::string::npos)
          << "round " << round << ": " << errors;
    }
    std::cout << "cluster: restart round " << round << " took " << brim::MonotonicMs() - start
              << " ms; " << waited << " of " << visits.size()
              << " doors waited for the brick, and the scan and the toss did\n";
  }

  ExpectLoggedOnceAndStoredInOrder(first, second, posted, added);
  ScanIn(first);  // what the rounds' scans had not reached yet
  const std::string sent = SentBodies(first);
  for (const std::string& text : posted) {
    EXPECT_EQ(Occurrences(sent, "Oneliner: " + text), tossed.count(text) ? 0u : 1u) << text;
  }
  fs::remove_all(first);
}

}  // namespace
}  // namespace brim::test
