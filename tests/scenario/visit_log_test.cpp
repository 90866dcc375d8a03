// The caller log's line: one notice at the end of every visit, whatever ended it, with the
// node, the caller, the line, how the visit ended and its seconds.

#include <gtest/gtest.h>

#include "platform/diagnostics.h"
#include "scenario/visit.h"
#include "shared/store.h"

namespace brim::test {
namespace {

// A door scenario that collects the visit lines through the diagnostic sink. Other notices are
// filtered out, so the size of lines counts visit lines alone.
struct LoggedVisit : DoorScenario {
  LoggedVisit() {
    SetDiagnosticSinkForTests([this](Severity severity, const std::string& line) {
      if (severity == Severity::kNotice && line.find(": visit ended: ") != std::string::npos) {
        lines.push_back(line);
      }
    });
  }
  // The sink's lambda holds this, so it must be taken out before the object goes; a later
  // diagnostic would otherwise write to a destroyed vector.
  ~LoggedVisit() { SetDiagnosticSinkForTests({}); }
  std::vector<std::string> lines;
};

std::string WithGraphics(char graphics) {
  std::string file = RemoteDropFile();
  // "SPRINGFIELD" is 11 characters and the line end 2, so offset 13 is the digit after them.
  // RemoteDropFile has to contain this text: if find failed, the sum would wrap to 12 and change
  // another byte.
  file[file.find("SPRINGFIELD\r\n1") + 13] = graphics;
  return file;
}

TEST(VisitLog, OneLineForEveryWayAVisitEnds) {
  struct Case {
    const char* what;
    void (*script)(LoggedVisit& v);
    // Decides between the two cases without a drop file: true ends as refused, false becomes a
    // local visit.
    bool callerLine;
    const char* line;  // the line's text after "node 1: visit ended: ", up to the seconds
  } cases[] = {
      {"declined",
       [](LoggedVisit& v) {
         v.Write("DORINFO1.DEF", RemoteDropFile());
         DeclineNextQuestion(v.platform);
       },
       false, "declined; caller JOHN SMITH; line device; "},
      {"posted",
       [](LoggedVisit& v) {
         v.Write("DORINFO1.DEF", RemoteDropFile());
         PostWith(v, "Hello there\rS");
       },
       false, "posted; caller JOHN SMITH; line device; "},
      {"turned down",
       [](LoggedVisit& v) {
         v.Write("DORINFO1.DEF", RemoteDropFile());
         PostWith(v, "You are an idiot\rS");
       },
       false, "turned down by Name Calling; caller JOHN SMITH; line device; "},
      {"idle at the question", [](LoggedVisit& v) { v.Write("DORINFO1.DEF", RemoteDropFile()); },
       false, "timed out: idle; caller JOHN SMITH; line device; "},
      {"hung up",
       [](LoggedVisit& v) {
         v.Write("DORINFO1.DEF", RemoteDropFile());
         // The caller goes 10 ms after the question appears, with no answer given.
         v.platform.Watch("Post a AutoMessage", [](FakePlatform& p) { p.HangupAt(p.Now() + 10); });
       },
       false, "hung up; caller JOHN SMITH; line device; "},
      {"no ANSI", [](LoggedVisit& v) { v.Write("DORINFO1.DEF", WithGraphics('0')); }, false,
       "shown the board only: no ANSI; caller JOHN SMITH; line device; "},
      {"refused", [](LoggedVisit&) {}, true, "refused; caller unknown; line device; "},
      {"trapped",
       [](LoggedVisit& v) {
         // A directory stands at the store's path, so it cannot be opened as a file.
         std::filesystem::create_directory(v.dir.Path() / kStoreFileName);
         v.Write("DORINFO1.DEF", RemoteDropFile());
       },
       false, "trapped; caller JOHN SMITH; line device; "},
      {"local", [](LoggedVisit& v) { DeclineNextQuestion(v.platform); }, false,
       "declined; caller unknown; line LOCAL; "},
  };
  for (const Case& c : cases) {
    // A new scenario for each case: the old one has already cleared the sink when this one sets
    // it, and lines starts empty.
    LoggedVisit v;
    c.script(v);
    // The script has run by now, so its files and screen watches are in place before the door is
    // made.
    v.door = std::make_unique<Door>(v.platform,
                                    DoorOptions{"/Q", WorkDir(v.dir.Path()), "", 0, c.callerLine});
    v.Run();
    ASSERT_EQ(v.lines.size(), 1u) << c.what;
    const std::string prefix = std::string("node 1: visit ended: ") + c.line;
    EXPECT_TRUE(v.lines[0].starts_with(prefix)) << c.what << ": " << v.lines[0];
    // The min keeps substr from throwing when the line is shorter than the prefix; the remainder
    // is then empty and the check below fails with the case's name.
    const std::string seconds = v.lines[0].substr(std::min(prefix.size(), v.lines[0].size()));
    // The test clock starts at 0, so its reading is the length of the visit. Whole seconds are
    // cut, not rounded: 10999 ms gives "10 s". The entire remainder is compared, so nothing may
    // follow it.
    EXPECT_EQ(std::to_string(v.platform.Now() / 1000) + " s", seconds) << c.what;
  }
}

// The help screen asked for by a switch is no visit.
TEST(VisitLog, TheHelpScreenIsNoVisit) {
  LoggedVisit v;
  v.platform.consoleSeen = false;
  v.Run("/?");
  EXPECT_TRUE(v.lines.empty());
}

}  // namespace
}  // namespace brim::test
