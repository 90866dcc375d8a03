// The hand-off from the BBS: the drop file's names and layouts, and the visits that cannot be
// served, which end at once with the reason for the sysop and a notice for the caller.

#include <optional>

#include <gtest/gtest.h>

#include "platform/caller_line/forwarding_link.h"
#include "platform/diagnostics.h"
#include "support/scenario.h"

namespace brim::test {
namespace {

std::string Lines(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + end;
  return bytes;
}

const std::string kDorinfo = Lines({"THE BBS", "SYS", "OP", "COM1", "2400 BAUD,N,8,1", "0", "JOHN",
                                    "SMITH", "SPRINGFIELD", "1", "100", "30"});
const std::string kDoor32 =
    Lines({"2", "5", "38400", "Synchronet", "12", "Ann Lee", "annie", "50", "45", "1", "7"});
const std::string kNotSetUp = "This door is not set up yet. Please tell the sysop.\r\n";

// The diagnostics' lines, for the length of a test: the failures and warnings, and apart
// from them the notices (the caller log's line of every visit).
struct Diagnosed {
  Diagnosed() {
    SetDiagnosticSinkForTests([this](Severity severity, const std::string& line) {
      if (severity == Severity::kNotice) {
        notices.push_back(line);
      } else {
        lines.push_back({severity, line});
      }
    });
  }
  ~Diagnosed() { SetDiagnosticSinkForTests({}); }
  std::vector<std::pair<Severity, std::string>> lines;
  std::vector<std::string> notices;
};

// A door run to the board's question, which it answers N.
struct HandOff : DoorScenario {
  explicit HandOff(bool callerLine = false, std::string dropFile = "", int node = 0) {
    platform.Watch("Post a AutoMessage", [](FakePlatform& p) { p.keyboard.keys.push_back("N"); });
    door = std::make_unique<Door>(
        platform, DoorOptions{"/Q", WorkDir(dir.Path()), std::move(dropFile), node, callerLine});
  }
  Diagnosed diagnosed;
};

TEST(DropFileSearch, EachNameIsFoundWhateverItsCaseAndInItsOrder) {
  struct Case {
    std::vector<const char*> files;
    const char* found;
    int node;
  } cases[] = {
      {{"dorinfo1.def"}, "dorinfo1.def", 1},
      {{"DORINFO1.def"}, "DORINFO1.def", 1},
      {{"DORINFO0.DEF"}, "DORINFO0.DEF", 10},
      {{"DORINFOA.DEF"}, "DORINFOA.DEF", 10},
      {{"DORINFOa.DEF"}, "DORINFOa.DEF", 10},
      {{"dorinfoz.def"}, "dorinfoz.def", 35},
      {{"DORINF12.DEF"}, "DORINF12.DEF", 12},
      {{"door32.sys"}, "door32.sys", 7},
      {{"DOOR32.SYS", "DORINF32.DEF"}, "DORINF32.DEF", 32},
      {{"DORINF10.DEF", "DORINFOZ.DEF"}, "DORINFOZ.DEF", 35},
      {{"DORINFOA.DEF", "DORINFO9.DEF"}, "DORINFO9.DEF", 9},
      {{"dorinfo2.def", "DORINFO2.DEF"}, "DORINFO2.DEF", 2},
      {{"DORINFO3.DEF", "DORINFO0.DEF"}, "DORINFO0.DEF", 10},
  };
  for (const Case& c : cases) {
    HandOff v;
    for (const char* name : c.files) {
      v.Write(name, std::string_view(name).starts_with("DOOR") ||
                            std::string_view(name).starts_with("door")
                        ? kDoor32
                        : kDorinfo);
    }
    EXPECT_EQ(v.Run(), 0) << c.found;
    EXPECT_EQ(v.door->Caller().DropFileName, c.found);
    EXPECT_EQ(v.door->Caller().NodeNumber, c.node) << c.found;
    EXPECT_EQ(v.door->Caller().SessionMode, "REMOTE") << c.found;
  }
}

TEST(DropFileSearch, ALowerCaseNameIsRenamedInLowerCase) {
  HandOff v;
  v.Write("dorinfo4.def", kDorinfo);
  EXPECT_EQ(v.Run(), 0);
  EXPECT_EQ(v.Files(), (std::vector<std::string>{"dorinfo4.old"}));
}

TEST(Door32Visit, ATelnetCallerIsServedOnTheSocketTheFileNamesAndTheFileIsLeftAlone) {
  HandOff v;
  v.Write("door32.sys", kDoor32);
  EXPECT_EQ(v.Run(), 0);
  EXPECT_EQ(v.Files(), (std::vector<std::string>{"door32.sys"}));  // no /KEEP needed
  EXPECT_EQ(v.Read("door32.sys"), kDoor32);
  EXPECT_EQ(v.platform.link.params.socketHandle, 5);
  const CallerInfo& caller = v.door->Caller();
  EXPECT_EQ(caller.FirstName, "Ann");
  EXPECT_EQ(caller.LastName, "Lee");
  EXPECT_EQ(caller.AccessLevel, "50");
  EXPECT_EQ(caller.MinutesLeft, "45");
  EXPECT_EQ(caller.NodeNumber, 7);
  EXPECT_NE(v.CallerBytes().find("Post a AutoMessage"), std::string::npos);
  EXPECT_TRUE(v.diagnosed.lines.empty());
}

TEST(Door32Visit, TheCommandLinesLineAndNodeWinOverTheFile) {
  HandOff v(true, "", 4);
  v.Write("DOOR32.SYS", Lines({"0", "0", "0", "BBS", "1", "Sysop", "", "255", "60", "1", "2"}));
  EXPECT_EQ(v.Run(), 0);
  EXPECT_EQ(v.door->Caller().SessionMode, "REMOTE");  // comm type 0, but a line is named
  EXPECT_EQ(v.platform.link.params.socketHandle, -1);
  EXPECT_EQ(v.door->Caller().NodeNumber, 4);
  EXPECT_TRUE(v.Exists("DOOR32.SYS"));
}

// Comm type 1: the handle is taken as the COM port, /dev/ttyS(n-1) unless --comm names one.
TEST(Door32Visit, ASerialCallerIsOnTheComPortTheHandleNames) {
  HandOff v;
  v.Write("DOOR32.SYS", Lines({"1", "2", "9600", "BBS", "1", "Bo Ek", "", "20", "30", "1", "4"}));
  EXPECT_EQ(v.Run(), 0);
  EXPECT_EQ(v.platform.link.params.port, 2);
  EXPECT_EQ(v.platform.link.params.speed, 9600);
  EXPECT_EQ(v.platform.link.params.socketHandle, -1);
  EXPECT_EQ(v.door->Caller().NodeNumber, 4);
}

TEST(Door32Visit, CommTypeZeroIsALocalVisit) {
  HandOff v;
  v.Write("DOOR32.SYS", Lines({"0", "0", "0", "BBS", "1", "Sysop", "", "255", "60", "1"}));
  EXPECT_EQ(v.Run(), 0);
  EXPECT_EQ(v.door->Caller().SessionMode, "LOCAL");
  EXPECT_FALSE(v.platform.link.everOpened);
  EXPECT_EQ(v.door->Caller().NodeNumber, 1);  // no node line
}

TEST(RefusedVisit, NoDropFileForALineTheCommandLineNamesIsNoticeCloseAndExitCode2) {
  HandOff v(true);
  EXPECT_EQ(v.Run(), 2);
  EXPECT_EQ(v.CallerBytes(), kNotSetUp);
  EXPECT_TRUE(v.platform.link.closed);
  EXPECT_LT(v.platform.Now(), 2000);  // at once: no countdown, no board, no exit wait
  ASSERT_EQ(v.diagnosed.lines.size(), 1u);
  EXPECT_EQ(v.diagnosed.lines[0].first, Severity::kError);
  const std::string& line = v.diagnosed.lines[0].second;
  EXPECT_TRUE(line.starts_with("node 1: no drop file in " + v.dir.Path().string() + ": tried "))
      << line;
  for (const char* name : {"DORINFO0.DEF", "DORINFO9.DEF", "DORINFOA.DEF", "DORINFOZ.DEF",
                           "DORINF10.DEF", "DORINF32.DEF", "DOOR32.SYS", "in any case"}) {
    EXPECT_NE(line.find(name), std::string::npos) << name;
  }
  EXPECT_TRUE(v.Files().empty());
}

TEST(RefusedVisit, WithoutALineNoDropFileIsStillALocalVisit) {
  HandOff v;
  EXPECT_EQ(v.Run(), 0);
  EXPECT_EQ(v.door->Caller().SessionMode, "LOCAL");
  EXPECT_TRUE(v.diagnosed.lines.empty());
}

TEST(RefusedVisit, ADropFileTheDoorCannotUseIsNamedWithWhatIsWrong) {
  struct Case {
    const char* name;
    std::string bytes;
    bool callerLine;
    const char* says;
    int noticeSocket;  // where the caller is told; -1: on the line named, if any
  } cases[] = {
      {"DOOR.SYS", Lines({"COM1:", "38400", "8", "1", "Y", "Y", "Y", "Y", "Town"}), true,
       "DOOR.SYS is neither a DORINFO nor a DOOR32.SYS: line 5 is \"Y\", not a speed line", -1},
      // Short, but it names the caller's socket: the caller is told there.
      {"door32.sys", Lines({"2", "5", "38400", "BBS"}), false,
       "door32.sys is no DOOR32.SYS the door can use: it has 4 of the 11 lines", 5},
      // A serial port from a file that cannot be used is not opened.
      {"door32.sys", Lines({"1", "1", "38400", "BBS"}), false,
       "door32.sys is no DOOR32.SYS the door can use: it has 4 of the 11 lines", -1},
      {"door32.sys", Lines({"THE BBS", "SYS", "OP", "COM1", "2400 BAUD,N,8,1"}), true,
       "door32.sys is no DOOR32.SYS the door can use: line 1 is \"THE BBS\", not a comm type", -1},
      {"missing.def", "", true, "no drop file ", -1},
  };
  for (const Case& c : cases) {
    HandOff v(c.callerLine, c.name);
    if (!c.bytes.empty()) v.Write(c.name, c.bytes);
    EXPECT_EQ(v.Run(), 2) << c.name;
    ASSERT_EQ(v.diagnosed.lines.size(), 1u) << c.name;
    const std::string& line = v.diagnosed.lines[0].second;
    EXPECT_NE(line.find(c.says), std::string::npos) << line;
    EXPECT_NE(line.find(v.dir.Path().string() + "/" + c.name), std::string::npos) << line;
    const bool told = c.callerLine || c.noticeSocket >= 0;
    EXPECT_EQ(v.CallerBytes(), told ? kNotSetUp : "") << c.name;
    EXPECT_EQ(v.platform.link.params.socketHandle, c.noticeSocket) << c.name;
    if (!c.bytes.empty()) {
      EXPECT_EQ(v.Read(c.name), c.bytes) << c.name;  // nothing renamed
    }
  }
}

TEST(RefusedVisit, ALineThatCannotBeOpenedEndsTheVisitWithItsReason) {
  HandOff v;
  v.Write("DORINFO1.DEF", kDorinfo);
  v.platform.link.openError = "cannot open the serial device /dev/ttyS0: No such file or directory";
  EXPECT_EQ(v.Run(), 2);
  ASSERT_EQ(v.diagnosed.lines.size(), 1u);
  EXPECT_EQ(v.diagnosed.lines[0].second,
            "node 1: cannot open the serial device /dev/ttyS0: No such file or directory");
  EXPECT_LT(v.platform.Now(), 2000);
  // Kept for the try after the sysop has mended the line.
  EXPECT_EQ(v.Files(), (std::vector<std::string>{"DORINFO1.DEF"}));
}

// Many BBSes write a speed of 0 (or COM0) for a caller who is not on a serial port: on a line
// the command line names, the caller is there, and is served.
TEST(HandedLine, ASpeedOf0IsARemoteVisitOnTheLineNamedAndLocalWithout) {
  const std::string local = Lines(
      {"BBS", "SYS", "OP", "COM0", "0 BAUD,N,8,1", "0", "ANN", "LEE", "TOWN", "1", "100", "30"});
  for (bool callerLine : {true, false}) {
    HandOff v(callerLine);
    v.Write("DORINFO1.DEF", local);
    EXPECT_EQ(v.Run(), 0) << callerLine;
    EXPECT_EQ(v.door->Caller().SessionMode, callerLine ? "REMOTE" : "LOCAL");
    EXPECT_EQ(v.platform.link.everOpened, callerLine);
    if (callerLine) {
      EXPECT_EQ(v.platform.link.params.speed, 115200);
      EXPECT_NE(v.CallerBytes().find("Post a AutoMessage"), std::string::npos);
    }
    EXPECT_EQ(v.Files(), (std::vector<std::string>{"DORINFO1.OLD"})) << callerLine;
  }
  // /LOCAL still means local: no drop file is read, no line opened, nothing refused.
  HandOff switched(true);
  switched.door = std::make_unique<Door>(
      switched.platform, DoorOptions{"/Q /L", WorkDir(switched.dir.Path()), "", 0, true});
  switched.Write("DORINFO1.DEF", kDorinfo);
  EXPECT_EQ(switched.Run(), 0);
  EXPECT_EQ(switched.door->Caller().SessionMode, "LOCAL");
  EXPECT_FALSE(switched.platform.link.everOpened);
  EXPECT_EQ(switched.Read("DORINFO1.DEF"), kDorinfo);
}

// ENiGMA-1/2 writes comm type 2 and handle -1 for a door on standard I/O; with the line given,
// line 2 is not used.
TEST(HandedLine, ADoor32SysWithoutAHandleServesTheLineNamed) {
  HandOff v(true);
  v.Write("DOOR32.SYS",
          Lines({"2", "-1", "57600", "ENiGMA", "1", "Ann Lee", "annie", "20", "30", "1", "4"}));
  EXPECT_EQ(v.Run(), 0);
  EXPECT_EQ(v.door->Caller().SessionMode, "REMOTE");
  EXPECT_EQ(v.door->Caller().FirstName, "Ann");
  EXPECT_EQ(v.door->Caller().NodeNumber, 4);
  EXPECT_EQ(v.platform.link.params.socketHandle, -1);
  EXPECT_TRUE(v.diagnosed.lines.empty());
}

// A folder the BBS's user cannot write: the rename fails (here the ".OLD" name is taken by a
// folder that is not empty, which fails for root too), and the visit goes on.
TEST(RefusedVisit, ARenameThatFailsIsAWarningAndTheVisitGoesOn) {
  HandOff v;
  v.Write("DORINFO1.DEF", kDorinfo);
  std::filesystem::create_directory(v.dir.Path() / "DORINFO1.OLD");
  v.Write("DORINFO1.OLD/keep", "x");
  EXPECT_EQ(v.Run(), 0);
  EXPECT_NE(v.CallerBytes().find("Post a AutoMessage"), std::string::npos);
  EXPECT_EQ(v.Read("DORINFO1.DEF"), kDorinfo);
  ASSERT_EQ(v.diagnosed.lines.size(), 1u);
  EXPECT_EQ(v.diagnosed.lines[0].first, Severity::kWarning);
  const std::string& line = v.diagnosed.lines[0].second;
  EXPECT_TRUE(line.starts_with("node 1: cannot rename ")) << line;
  EXPECT_TRUE(line.ends_with("(the visit goes on)")) << line;
}

// The platform confines the door once start-up is through: after the drop file was read and
// renamed, the line opened and the console's first status handed over, before the board.
TEST(StartupDone, ComesOnceWhenTheFilesAreReadAndTheLineAndConsoleAreOpen) {
  HandOff v;
  v.Write("DORINFO1.DEF", kDorinfo);
  EXPECT_EQ(v.Run(), 0);
  ASSERT_EQ(v.platform.startupsDone.size(), 1u);
  const size_t statusesBefore = v.platform.startupsDone[0];
  ASSERT_GE(statusesBefore, 1u);
  EXPECT_EQ(v.platform.statuses[statusesBefore - 1].stage, "starting");
  EXPECT_EQ(v.platform.statuses.back().stage, "ending");
  EXPECT_TRUE(v.platform.link.everOpened);
  EXPECT_TRUE(v.Exists("DORINFO1.OLD"));
}

// What the caller sends is parsed only by a confined door: the terminal's question and the
// first look for received bytes come after StartupDone.
class FirstReadRecorder final : public ForwardingLink {
 public:
  FirstReadRecorder(std::unique_ptr<CallerLink> inner, const FakePlatform& platform,
                    std::optional<bool>& confinedAtFirstRead)
      : ForwardingLink(std::move(inner)), platform_(platform), confined_(confinedAtFirstRead) {}
  bool DataWaiting() override {
    Note();
    return inner_->DataWaiting();
  }
  uint8_t ReadByte() override {
    Note();
    return inner_->ReadByte();
  }
  std::optional<MonoMs> LearnTerminal(MonoMs now, bool mayAsk) override {
    Note();
    return inner_->LearnTerminal(now, mayAsk);
  }

 private:
  void Note() {
    if (!confined_) confined_ = !platform_.startupsDone.empty();
  }
  const FakePlatform& platform_;
  std::optional<bool>& confined_;
};

TEST(StartupDone, ComesBeforeTheFirstLookAtWhatTheCallerSent) {
  HandOff v;
  v.Write("DORINFO1.DEF", kDorinfo);
  std::optional<bool> confinedAtFirstRead;
  v.platform.WrapLink([&](std::unique_ptr<CallerLink> inner) {
    return std::make_unique<FirstReadRecorder>(std::move(inner), v.platform, confinedAtFirstRead);
  });
  v.platform.CallerAt(0, "\xff\xfb\x18hello");
  EXPECT_EQ(v.Run(), 0);
  ASSERT_TRUE(confinedAtFirstRead.has_value());
  EXPECT_TRUE(*confinedAtFirstRead);
}

TEST(StartupDone, AVisitThatEndsInStartUpNeverGetsThere) {
  HandOff refused(true);
  EXPECT_EQ(refused.Run(), 2);
  EXPECT_TRUE(refused.platform.startupsDone.empty());
  DoorScenario help;
  help.platform.consoleSeen = false;
  EXPECT_EQ(help.Run("/?"), 0);
  EXPECT_TRUE(help.platform.startupsDone.empty());
}

}  // namespace
}  // namespace brim::test
