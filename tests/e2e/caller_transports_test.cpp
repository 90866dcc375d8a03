// The real door serving a caller over real connections: a telnet client on loopback TCP, a pty
// pair standing in for a serial line, and standard input and output. Start-up runs in quick
// mode (/Q), so no countdown and no closing wait hold the tests up.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "platform/confinement/sandbox.h"
#include "platform/system_clock.h"
#include "support/ansi_terminal.h"
#include "support/emulation.h"
#include "support/exec_child.h"
#include "support/golden.h"
#include "support/pty_process.h"
#include "support/scenario.h"
#include "support/telnet_client.h"

namespace brim::test {
namespace {

const std::string kDoor = BRIM_BUILD_DIR "/src/brimquil";
const std::string kQuestion = " Post a AutoMessage (Y/[N]) _";
const std::string kSaveMenu = "(R)estart AutoMessage ([S]/A/C/R) _";

// Dated this year: the board drops records older than last year.
const std::string kStoreLine = StoreLine("Sysop", "Welcome to the board", ThisYear());

// A door started in a terminal of its own (the sysop's console) with a drop file and a store.
struct Door {
  explicit Door(std::vector<std::string> options) : console(AnsiTerminal::Flavor::kXterm) {
    WriteBytes(dir.Path() / "DORINFO1.DEF", RemoteDropFile());
    WriteBytes(dir.Path() / "BRIMQUIL.DAT", kStoreLine);
    std::vector<std::string> argv{kDoor};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back("/Q");
    process.emplace(argv, dir.Path(), 25, 80, std::vector<std::string>{"TERM=xterm-256color"});
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Read(const char* name) const { return ReadBytes(dir.Path() / name); }

  TempDir dir;
  AnsiTerminal console;
  std::optional<PtyProcess> process;
};

// Pumps the caller's side and the sysop's console until done() or the limit.
bool PumpUntil(Door& door, const std::function<void()>& pumpCaller,
               const std::function<bool()>& done, int limitMs = 8000) {
  for (int waited = 0; waited < limitMs; waited += 25) {
    pumpCaller();
    door.process->Pump(door.console, 5);
    if (done()) return true;
  }
  return false;
}

struct TelnetVisit {
  explicit TelnetVisit(std::vector<std::string> more = {},
                       AnsiTerminal::Flavor flavor = AnsiTerminal::Flavor::kAnsiBbs)
      : port(FreeLoopbackPort()),
        door(WithListen(port, std::move(more))),
        client(port),
        caller(flavor) {}
  static std::vector<std::string> WithListen(uint16_t port, std::vector<std::string> more) {
    more.insert(more.begin(), "--listen=127.0.0.1:" + std::to_string(port));
    return more;
  }
  bool Until(const std::function<bool()>& done, int limitMs = 8000) {
    return PumpUntil(
        door, [&] { client.Pump(caller, 20); }, done, limitMs);
  }
  bool UntilShown(const std::string& text) {
    return Until([&] { return caller.Shows(text); });
  }
  uint16_t port;
  Door door;
  TelnetClient client;
  AnsiTerminal caller;
};

// From the question on: "Y", a post typed in UTF-8 with letters that have diacritics, saved;
// the store once the door has ended ("" when the visit did not get there).
std::string PostedAtTheQuestion(TelnetVisit& visit) {
  visit.client.Send("Y");
  if (!visit.UntilShown("Write your AutoMessage.")) return "";
  visit.client.Send("Hello caf\u00E9 na\u00EFve\r");
  if (!visit.UntilShown(kSaveMenu)) return "";
  visit.client.Send("S");
  if (!visit.UntilShown("Saved.") || visit.door.process->WaitExit(visit.door.console) != 0) {
    return "";
  }
  return visit.door.Read("BRIMQUIL.DAT");
}

TEST(CallerOverTelnet, SeesTheTitleAndTheBoardAndIsAbortedOnN) {
  TelnetVisit visit;
  ASSERT_TRUE(visit.client.Connected());
  ASSERT_TRUE(visit.UntilShown(kQuestion)) << visit.caller.ScreenText();
  EXPECT_TRUE(visit.caller.Shows("Welcome to the board")) << visit.caller.ScreenText();
  // In order: the clear, "Loading...", the title with its version, the board.
  const std::string& seen = visit.client.Transcript();
  const size_t clear = seen.find("\x1b[2J"), loading = seen.find("Loading...\r\n"),
               version = seen.find(" v\x1b[1;37m1.O"), question = seen.find(kQuestion);
  EXPECT_LT(clear, loading);
  EXPECT_LT(loading, version);
  EXPECT_LT(version, question);
  EXPECT_NE(question, std::string::npos) << seen;
  EXPECT_NE(visit.client.Negotiations().find("WILL 1\nWILL 3\n"), std::string::npos)
      << visit.client.Negotiations();

  visit.client.Send("N");
  ASSERT_TRUE(visit.UntilShown("Aborted.")) << visit.caller.ScreenText();
  EXPECT_TRUE(visit.Until([&] { return visit.client.ServerClosed(); }));
  EXPECT_EQ(visit.door.process->WaitExit(visit.door.console), 0);
  EXPECT_EQ(visit.door.Files(), (std::vector<std::string>{"BRIMQUIL.DAT", "DORINFO1.OLD"}));
  EXPECT_EQ(visit.door.Read("DORINFO1.OLD"), RemoteDropFile());
}

// True when a process here can install the door's system call filter (not under qemu-user, for
// one, which refuses seccomp): a child tries.
bool MachineFiltersSystemCalls() {
  const pid_t pid = fork();
  if (pid == 0) _exit(ConfineProcess({"/", ""}).syscallFilter ? 0 : 1);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Once start-up is through the door has given up new privileges and runs under its system call
// filter (the sandbox's own tests show what each layer refuses).
TEST(CallerOverTelnet, TheDoorServingACallerIsConfined) {
  TelnetVisit visit;
  ASSERT_TRUE(visit.UntilShown(kQuestion)) << visit.caller.ScreenText();
  const pid_t pid = visit.door.process->Pid();
  EXPECT_EQ(StatusField(pid, "NoNewPrivs"), "1");
  if (!MachineFiltersSystemCalls()) GTEST_SKIP() << "no seccomp filter can be installed here";
  EXPECT_EQ(StatusField(pid, "Seccomp"), "2");  // a filter
  // A door started as root (as this suite may be) keeps none of root's powers.
  for (const char* set : {"CapEff", "CapPrm"}) EXPECT_EQ(StatusField(pid, set), "0000000000000000");
  if (geteuid() == 0) {
    EXPECT_EQ(StatusField(pid, "CapBnd"), "0000000000000000");
  }
  visit.client.Send("N");
  EXPECT_TRUE(visit.Until([&] { return visit.client.ServerClosed(); }));
  EXPECT_EQ(visit.door.process->WaitExit(visit.door.console), 0);
}

// A caller whose terminal speaks UTF-8 sees the PC's drawing characters as such, and no PC byte
// above 127 reaches them; typing and saving work as for any caller, accents and all.
TEST(CallerOverTelnet, AUtf8CallerSeesTheDrawingCharactersAsUnicode) {
  TelnetVisit visit({"--utf8"}, AnsiTerminal::Flavor::kXterm);
  ASSERT_TRUE(visit.client.Connected());
  const std::string mark = "\u25A0";
  ASSERT_TRUE(visit.UntilShown(mark + kQuestion)) << visit.caller.ScreenText();
  EXPECT_TRUE(visit.caller.Shows("\u2500\u2500\u2500")) << visit.caller.ScreenText();
  EXPECT_EQ(visit.client.Transcript().find('\xFE'), std::string::npos);
  // The board starts at the top: the clear homed the cursor on a terminal that does not.
  EXPECT_EQ(visit.caller.RowText(1).rfind("BRIMQUILL v1.O", 0), 0u) << visit.caller.ScreenText();
  // Letters with diacritics keep their words.
  EXPECT_NE(PostedAtTheQuestion(visit).find("~Hello cafe naive\r\n"), std::string::npos);
}

// A BBS that converts the door's PC bytes for a UTF-8 caller passes the caller's typing on as
// UTF-8: on a PC line too, letters with diacritics come in as their plain letters.
TEST(CallerOverTelnet, Utf8TypedOnAPcLineKeepsItsWords) {
  TelnetVisit visit;
  ASSERT_TRUE(visit.UntilShown(kQuestion)) << visit.caller.ScreenText();
  EXPECT_NE(PostedAtTheQuestion(visit).find("~Hello cafe naive\r\n"), std::string::npos);
}

// --utf8=auto: the door asks the caller's terminal before its first byte; a terminal that shows
// the question's character in one cell gets UTF-8, one that shows it in two, or never
// answers, gets the PC's bytes. The choice is on the sysop's console.
const std::string kAsked = "\r\xC3\xA2\x1b[6n", kErased = "\r\x1b[K";

struct AskedVisit : TelnetVisit {
  explicit AskedVisit(AnsiTerminal::Flavor flavor) : TelnetVisit({"--utf8=auto"}, flavor) {}
  // Runs to the question; true when the console showed the choice on the way.
  bool ToTheQuestion(const std::string& choice) {
    bool shown = false;
    Until([&] {
      shown = shown || door.console.Shows("Terminal....... " + choice);
      return caller.Shows(kQuestion);
    });
    return shown;
  }
  // The bytes after the question and its erasing.
  std::string AfterTheQuestion() const {
    const std::string& seen = client.Transcript();
    EXPECT_TRUE(seen.starts_with(kAsked + kErased)) << ReadableBytes(seen.substr(0, 40));
    return seen.substr(std::min(seen.size(), kAsked.size() + kErased.size()));
  }
};

TEST(CallerOverTelnet, AnAskedUtf8TerminalGetsUtf8AndTheHomeAfterTheClear) {
  AskedVisit visit(AnsiTerminal::Flavor::kXterm);
  visit.client.AnswerPositionRequests(true);
  EXPECT_TRUE(visit.ToTheQuestion("UTF-8 (answered column 2)")) << visit.door.console.ScreenText();
  ASSERT_TRUE(visit.caller.Shows("\u25A0" + kQuestion)) << visit.caller.ScreenText();
  EXPECT_TRUE(visit.caller.Shows("\u2500\u2500\u2500")) << visit.caller.ScreenText();
  EXPECT_EQ(visit.caller.RowText(1).rfind("BRIMQUILL v1.O", 0), 0u) << visit.caller.ScreenText();
  const std::string after = visit.AfterTheQuestion();
  EXPECT_EQ(after.find('\xFE'), std::string::npos);
  EXPECT_NE(after.find("\x1b[2J\x1b[H"), std::string::npos);
  EXPECT_EQ(visit.caller.StrayControls(), 0);
  visit.client.Send("N");
  EXPECT_EQ(visit.door.process->WaitExit(visit.door.console), 0);
}

TEST(CallerOverTelnet, AnAskedPcTerminalGetsThePcBytesAfterTheQuestion) {
  AskedVisit visit(AnsiTerminal::Flavor::kAnsiBbs);
  visit.client.AnswerPositionRequests(true);
  EXPECT_TRUE(visit.ToTheQuestion("CP437 (answered column 3)")) << visit.door.console.ScreenText();
  ASSERT_TRUE(visit.caller.Shows("\u25A0" + kQuestion)) << visit.caller.ScreenText();
  const std::string after = visit.AfterTheQuestion();
  EXPECT_NE(after.find("\x1b[2J\x1b[40m\x1b[0;1mLoading...\r\n"), std::string::npos);
  EXPECT_NE(after.find('\xFE'), std::string::npos);      // the square mark, as a PC byte
  EXPECT_EQ(after.find("\xE2\x96"), std::string::npos);  // no UTF-8 box or block character
  visit.client.Send("N");
  EXPECT_EQ(visit.door.process->WaitExit(visit.door.console), 0);
}

// A terminal that never answers gets the PC's bytes after the wait; one that names itself as a
// BBS terminal over telnet is waited for a shorter time.
void ExpectPcBytesWithoutAnAnswer(const std::string& type) {
  AskedVisit visit(AnsiTerminal::Flavor::kAnsiBbs);
  visit.client.NameTerminalType(type);
  const std::string choice =
      type.empty() ? "CP437 (no answer)" : "CP437 (no answer, terminal type " + type + ")";
  EXPECT_TRUE(visit.ToTheQuestion(choice)) << visit.door.console.ScreenText();
  ASSERT_TRUE(visit.caller.Shows(kQuestion)) << visit.caller.ScreenText();
  const std::string after = visit.AfterTheQuestion();
  EXPECT_NE(after.find('\xFE'), std::string::npos);
  EXPECT_EQ(after.find("\xE2\x96"), std::string::npos);
  visit.client.Send("N");
  EXPECT_EQ(visit.door.process->WaitExit(visit.door.console), 0);
}

TEST(CallerOverTelnet, AnAskedTerminalThatNeverAnswersGetsThePcBytes) {
  ExpectPcBytesWithoutAnAnswer("");
}

TEST(CallerOverTelnet, AnAskedBbsTerminalThatNamesItsTypeButNeverAnswersGetsThePcBytes) {
  ExpectPcBytesWithoutAnAnswer("ANSI-BBS");
}

TEST(CallerOverTelnet, HangingUpAtTheQuestionEndsTheDoorAndTouchesNoFile) {
  TelnetVisit visit;
  ASSERT_TRUE(visit.UntilShown(kQuestion)) << visit.caller.ScreenText();
  visit.client.Close();
  ASSERT_TRUE(visit.Until([&] { return visit.door.console.Shows("Loss of Carrier"); }))
      << visit.door.console.ScreenText();
  EXPECT_EQ(visit.door.process->WaitExit(visit.door.console, 15000), 0);
  EXPECT_EQ(visit.door.Files(), (std::vector<std::string>{"BRIMQUIL.DAT", "DORINFO1.OLD"}));
  EXPECT_EQ(visit.door.Read("BRIMQUIL.DAT"), kStoreLine);
}

// What a hostile or confused client may send: negotiations of every kind, a long
// subnegotiation, NUL bytes, escaped and bare 0xFF, and the sequences of sysop keys.
const std::string kJunk =
    std::string("\xFF\xFD\x18\xFF\xFB\x1F\xFF\xFA\x1F\x00\x50\x00\x19\xFF\xF0", 15) +
    "\xFF\xFA\x18" + std::string(3000, 'Z') + "\xFF\xF0" +
    std::string("\0\0\xFF\xFF\xFF\xF1\xFF\xFD\xC8", 9);
const std::string kSysopKeySequences =
    "\x1b[21~\x1b[24~\x1b[24;3~\x1b"
    "c\x1bOP\x1b[H";

// No control byte but the line ends, and nothing of the junk: no telnet command or option
// byte, no part of the subnegotiation. (The log's frame is drawn in the PC's box characters.)
bool CleanOfJunk(const std::string& bytes) {
  for (unsigned char ch : bytes) {
    if (ch < 32 && ch != '\r' && ch != '\n') return false;
    if (ch == 0xFF || ch == 0xFD || ch == 0xFB || ch == 0xFA || ch == 0xF0 || ch == 0xF1 ||
        ch == 0xC8) {
      return false;
    }
  }
  return bytes.find("ZZZ") == std::string::npos;
}

TEST(CallerOverTelnet, BytesOfEveryKindAtEveryPromptGetSaneAnswersAndStayOutOfTheFiles) {
  TelnetVisit visit;
  ASSERT_TRUE(visit.UntilShown(kQuestion)) << visit.caller.ScreenText();
  visit.client.Send(kJunk);
  visit.Until([] { return false; }, 300);
  EXPECT_FALSE(visit.door.process->Ended());  // none of it answers the question
  visit.client.Send("Y");
  ASSERT_TRUE(visit.Until([&] {
    return visit.client.Transcript().find("Y") != std::string::npos &&
           visit.caller.CursorRow() > 10;
  }));
  visit.Until([] { return false; }, 500);
  visit.client.Send("Hi" + kJunk + "there\r");
  ASSERT_TRUE(visit.UntilShown(kSaveMenu)) << visit.caller.ScreenText();
  visit.client.Send(kJunk + "S");
  ASSERT_TRUE(visit.Until([&] { return visit.client.ServerClosed(); }, 9000))
      << visit.caller.ScreenText();
  EXPECT_EQ(visit.door.process->WaitExit(visit.door.console), 0);

  const std::string store = visit.door.Read("BRIMQUIL.DAT");
  EXPECT_TRUE(store.starts_with(kStoreLine)) << store;  // no sysop key deleted it
  EXPECT_NE(store.find("~Hi"), std::string::npos) << store;
  EXPECT_NE(store.find("there\r\n"), std::string::npos) << store;
  EXPECT_TRUE(CleanOfJunk(store)) << store;
  const std::string log = visit.door.Read("BRIMQUIL.LOG");
  EXPECT_NE(log.find("Hi"), std::string::npos) << log;
  EXPECT_TRUE(CleanOfJunk(log)) << log;
}

// An escape sequence starts with ESC, which answers "no": the sequences of the sysop's keys
// end the visit like any "no", and delete nothing.
TEST(CallerOverTelnet, SysopKeySequencesFromTheCallerAreOnlyANo) {
  TelnetVisit visit;
  ASSERT_TRUE(visit.UntilShown(kQuestion)) << visit.caller.ScreenText();
  visit.client.Send(kSysopKeySequences);
  ASSERT_TRUE(visit.UntilShown("Aborted.")) << visit.caller.ScreenText();
  EXPECT_EQ(visit.door.process->WaitExit(visit.door.console), 0);
  EXPECT_EQ(visit.door.Read("BRIMQUIL.DAT"), kStoreLine);
  EXPECT_FALSE(visit.door.console.Shows("Chat")) << visit.door.console.ScreenText();
}

// The test holds the master side of a pty; the door opens the slave as its serial device.
struct PtyLineVisit {
  PtyLineVisit()
      : master(OpenMaster()),
        door({"--comm=" + std::string(ptsname(master))}),
        caller(AnsiTerminal::Flavor::kAnsiBbs) {}
  ~PtyLineVisit() { HangUp(); }
  static int OpenMaster() {
    int fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    grantpt(fd);
    unlockpt(fd);
    return fd;
  }
  void HangUp() {
    if (master >= 0) close(master);
    master = -1;
  }
  void PumpCaller() {
    pollfd ready{master, POLLIN, 0};
    if (master < 0 || poll(&ready, 1, 20) <= 0) return;
    char bytes[4096];
    ssize_t got = read(master, bytes, sizeof bytes);
    if (got <= 0) return;
    caller.Feed(std::string_view(bytes, static_cast<size_t>(got)));
    transcript.append(bytes, static_cast<size_t>(got));
  }
  bool UntilShown(const std::string& text) {
    return PumpUntil(
        door, [&] { PumpCaller(); }, [&] { return caller.Shows(text); });
  }
  int master;
  Door door;
  AnsiTerminal caller;
  std::string transcript;
};

TEST(CallerOnASerialLine, APtyServesOneVisit) {
  PtyLineVisit visit;
  ASSERT_TRUE(visit.UntilShown(kQuestion)) << visit.caller.ScreenText();
  EXPECT_NE(visit.transcript.find("\x1b[2J\x1b[40m\x1b[0;1mLoading...\r\n"), std::string::npos);
  ASSERT_EQ(write(visit.master, "N", 1), 1);
  ASSERT_TRUE(visit.UntilShown("Aborted.")) << visit.caller.ScreenText();
  EXPECT_EQ(visit.door.process->WaitExit(visit.door.console), 0);
  EXPECT_EQ(visit.door.Files(), (std::vector<std::string>{"BRIMQUIL.DAT", "DORINFO1.OLD"}));
}

TEST(CallerOnASerialLine, ClosingTheOtherSideIsALostCarrier) {
  PtyLineVisit visit;
  ASSERT_TRUE(visit.UntilShown(kQuestion)) << visit.caller.ScreenText();
  visit.HangUp();
  ASSERT_TRUE(PumpUntil(
      visit.door, [] {}, [&] { return visit.door.console.Shows("Loss of Carrier"); }))
      << visit.door.console.ScreenText();
  EXPECT_EQ(visit.door.process->WaitExit(visit.door.console, 15000), 0);
  EXPECT_EQ(visit.door.Read("BRIMQUIL.DAT"), kStoreLine);
}

// A BBS that runs the door in a pty gives it the caller on standard input and output. That
// terminal is the door's controlling terminal too, so the sysop's console stays headless: the
// caller sees the door's screens and nothing of the console's.
TEST(CallerOnStandardInput, TheCallersTerminalGetsTheDoorAndItsModesBack) {
  Door door({"--comm=stdio"});
  AnsiTerminal& caller = door.console;
  caller = AnsiTerminal(AnsiTerminal::Flavor::kAnsiBbs);
  ASSERT_TRUE(door.process->WaitFor(caller, kQuestion)) << caller.ScreenText();
  EXPECT_TRUE(caller.Shows("Welcome to the board"));
  EXPECT_FALSE(caller.AltScreen());  // no full-screen console drawn here
  door.process->Type("\x03N");       // ^C is a byte like any other in raw mode
  EXPECT_EQ(door.process->WaitExit(caller), 0);
  EXPECT_TRUE(caller.Shows("Aborted.")) << caller.ScreenText();
  termios before = door.process->ModesAtStart(), after = door.process->ModesNow();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
}

// A BBS that runs the door in a pty and stops reading it the moment the door exits, as WWIV's
// STDIO chains do: a select of up to a second, then a look whether the door ended, then one
// byte read. Returns what it read, and the door's exit code.
std::pair<std::string, int> VisitLikeAByteReadingBbs(const std::filesystem::path& dir) {
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    ExecOrExit({kDoor, "--comm=stdio", "/Q"});
  }
  std::string read;
  bool answered = false;
  int code = -1;
  for (const long long end = brim::MonotonicMs() + 10000; brim::MonotonicMs() < end;) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(master, &ready);
    timeval second{1, 0};
    if (select(master + 1, &ready, nullptr, nullptr, &second) < 0) break;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    char byte;
    if (FD_ISSET(master, &ready) && ::read(master, &byte, 1) == 1) read.push_back(byte);
    if (!answered && read.find(kQuestion) != std::string::npos) {
      answered = write(master, "N", 1) == 1;
    }
  }
  if (code == -1) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  close(master);
  return {read, code};
}

TEST(CallerOnStandardInput, ABbsThatStopsReadingWhenTheDoorEndsStillGetsItsLastBytes) {
  if (UnderEmulation()) {
    GTEST_SKIP() << "qemu-user answers tcgetsid (TIOCGSID) wrongly, so the door under it takes "
                    "its own controlling terminal for a sysop's console and draws one there";
  }
  for (int visit = 0; visit < 3; ++visit) {
    TempDir dir;
    WriteBytes(dir.Path() / "DORINFO1.DEF", RemoteDropFile());
    const auto [read, code] = VisitLikeAByteReadingBbs(dir.Path());
    EXPECT_EQ(code, 0) << visit;
    // The end word, then the colours put back: the door's last bytes.
    EXPECT_NE(read.find("Aborted."), std::string::npos) << visit;
    EXPECT_TRUE(read.ends_with("\x1b[40m"))
        << visit << ": "
        << ReadableBytes(read.substr(read.size() - std::min<size_t>(read.size(), 20)));
  }
}

TEST(CallerTransports, WaitingForATelnetCallerEndsCleanlyOnTermOrInterrupt) {
  for (int sig : {SIGTERM, SIGINT}) {
    const uint16_t port = FreeLoopbackPort();
    Door door({"--listen=127.0.0.1:" + std::to_string(port)});
    const std::string waiting = "waiting for a telnet caller on 127.0.0.1:" + std::to_string(port);
    ASSERT_TRUE(door.process->WaitFor(door.console, waiting)) << door.console.ScreenText();
    kill(door.process->Pid(), sig);
    EXPECT_EQ(door.process->WaitExit(door.console), 0) << sig;
    EXPECT_TRUE(door.console.Shows("stopped while waiting for a caller")) << sig;
    EXPECT_EQ(door.Files(), (std::vector<std::string>{"BRIMQUIL.DAT", "DORINFO1.DEF"}));
  }
}

TEST(CallerTransports, ALineThatCannotBeUsedIsAOneLineErrorAndExitCode2) {
  const std::vector<std::string> cases[] = {
      {"--comm=socket:0"},            // a terminal, not a socket
      {"--comm=socket:57"},           // not open
      {"--comm=/nonexistent/ttyS0"},  // no such device
      {"--comm=/etc/passwd"},         // not a device
      {"--listen=256.0.0.1:2323"},    // no such address
  };
  for (const auto& options : cases) {
    Door door(options);
    AnsiTerminal& terminal = door.console;
    EXPECT_EQ(door.process->WaitExit(terminal), 2) << options[0];
    EXPECT_TRUE(terminal.RowText(1).starts_with("brimquil: ")) << terminal.ScreenText();
    EXPECT_TRUE(terminal.RowText(2).find_first_not_of(' ') == std::string::npos)
        << terminal.ScreenText();
    EXPECT_EQ(door.Files(), (std::vector<std::string>{"BRIMQUIL.DAT", "DORINFO1.DEF"}));
  }
}

}  // namespace
}  // namespace brim::test
