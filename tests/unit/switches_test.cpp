// The switches: the words, the rules in their order, each accepted once.

#include "door/startup/switches.h"

#include <gtest/gtest.h>

namespace brim {
namespace {

// The outcome of one pass over a switch text: what ReadSwitches put into the settings and the
// session mode, and the events it returned, kept together so a test can check all three.
struct Read {
  DoorSettings settings;
  std::string sessionMode;
  std::vector<SwitchEvent> events;
};

Read ReadAll(std::string_view text) {
  Read r;
  // Settings and session mode start at their defaults here; a test that needs an earlier state
  // fills a Read and calls ReadSwitches itself.
  r.events = ReadSwitches(text, r.settings, r.sessionMode);
  return r;
}

// "message (/word)" per event, for compact expectations.
std::vector<std::string> Lines(const Read& r) {
  std::vector<std::string> lines;
  for (const auto& e : r.events) {
    // A help event is reduced to one fixed word, so its own message and word don't matter to the
    // comparison.
    lines.push_back(e.kind == SwitchEvent::kHelp ? "HELP" : e.message + " (/" + e.word + ")");
  }
  return lines;
}

using Strings = std::vector<std::string>;

// A switch that changes nothing new gives no line. In "/R2 /RULE" the first word already turned
// Name Calling off, so the second confirms just the other three scans. A digit out of range, as in
// /D0, /H4 or /A3, gives none either.
TEST(Switches, ConfirmationLinesInOrder) {
  struct Case {
    const char* text;
    Strings lines;
  } cases[] = {
      {"", {}},
      {"/Q/Q", {" QUICK Mode (Bypassing Loading Delays) (/Q)"}},
      {"/R",
       {" Scanning for Cussing Disabled. (/R)", " Scanning for Name Calling Disabled. (/R)",
        " Scanning for Advertising Disabled. (/R)", " Scanning for Illegal Posts Disabled. (/R)"}},
      {"/R2 /RULE",
       {" Scanning for Name Calling Disabled. (/R2)", " Scanning for Cussing Disabled. (/RULE)",
        " Scanning for Advertising Disabled. (/RULE)",
        " Scanning for Illegal Posts Disabled. (/RULE)"}},
      {"/D2 /D0", {" Detail Level Set to 2 of 3 (/D2)"}},
      {"DETAIL3 D4", {" Detail Level Set to 3 of 3 (/DETAIL3)"}},
      {"/HAND3", {" HandShaking Set to 3 (XON/XOFF and CTS/RTS) (/HAND3)"}},
      {"HX1 H2", {" HandShaking Set to 1 (XON/XOFF) (/HX1)"}},
      {"/H /H0 /H4 /HAND", {}},
      {"/L /LOCAL", {" LOCAL Mode (/L)"}},
      {"/HE /HELPME /QQ /A3", {}},
      {"/K/U",
       {" Door file extensions left in orginal state. (/K)",
        " UNKNOWN Mode (ANONYMOUS Users) (/U)"}},
      {"-F,M", {" FOSSIL Mode (/F)", " Macro Bar Active (/M)"}},
      {"/A1 /ALARM2", {" Automatic ALARM (/A1)"}},
      {"/Q /? /L", {" QUICK Mode (Bypassing Loading Delays) (/Q)", "HELP"}},
      {"/D:2", {}},  // D and 2 are two words
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(ReadAll(c.text)), c.lines) << c.text;
}

TEST(Switches, FieldsSet) {
  Read r = ReadAll("/F /H2 /K /U /A2 /D1 /L /M /R3 /Q");
  const DoorSettings& s = r.settings;
  EXPECT_TRUE(s.FossilMode);
  EXPECT_EQ(s.Handshake, 2);
  EXPECT_TRUE(s.KeepDropFile);
  EXPECT_TRUE(s.AnonymousMode);
  EXPECT_EQ(s.AlarmLevel, 2);
  EXPECT_EQ(s.DetailSwitch, "1");
  EXPECT_EQ(r.sessionMode, "LOCAL");
  EXPECT_EQ(s.MacroBarOn, "ON");
  // The digit of /R3 is the index into ScanOff, so slot 0 stays false here.
  EXPECT_EQ(s.ScanOff, (std::array<bool, 5>{false, false, false, true, false}));
  EXPECT_TRUE(s.QuickMode);
  // The events follow the order of the words: F, H2, K and U take 0 to 3, which puts A2 at 4.
  // Reordering the text above moves this index.
  EXPECT_EQ(r.events[4].kind, SwitchEvent::kAlarm);
}

TEST(Switches, EveryDelimiterSeparatesWords) {
  std::string text = "Q";
  // Builds Q, then each delimiter followed by a K, so the same switch comes again and again.
  for (char delimiter : kSwitchDelimiters) text += std::string(1, delimiter) + "K";
  Read r = ReadAll(text);
  EXPECT_TRUE(r.settings.QuickMode);
  EXPECT_TRUE(r.settings.KeepDropFile);
  // One event for Q and one for the first K; the repeated K words add none.
  EXPECT_EQ(r.events.size(), 2u);
  // Letters, digits and the question mark are not delimiters.
  EXPECT_EQ(Lines(ReadAll("Q?")), Strings{});
}

TEST(Switches, ALocalSessionModeAlreadySetIsNotConfirmedAgain) {
  Read r;
  r.sessionMode = "LOCAL";
  r.events = ReadSwitches("/L", r.settings, r.sessionMode);
  EXPECT_TRUE(r.events.empty());
}

}  // namespace
}  // namespace brim
