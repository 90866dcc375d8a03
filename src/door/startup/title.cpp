// The title on both screens, the opening of the caller's line, and the start-up countdown.

#include <algorithm>
#include <cmath>

#include "door/door.h"
#include "door/drop_file/drop_file.h"
#include "door/startup/switches.h"
#include "door/startup/title_art.h"
#include "platform/caller_line/learn_terminal.h"
#include "platform/diagnostics.h"
#include "shared/cp437.h"
#include "shared/product.h"
#include "shared/text.h"

namespace brim {

namespace {

constexpr const char* kCallerClear = "\x1b[2J\x1b[40m\x1b[0;1m";
constexpr const char* kLineEnd = "\r\n";
constexpr int kRuleWidth = 78, kRuleBeforeVersion = 69, kRuleAfterVersion = 3;
constexpr double kLeastDelay = 3, kMostDelay = 10;

std::string Rule(int width) {
  return std::string(width, cp437::kDoubleHorizontal);
}

}  // namespace

void Door::ShowLocalTitle() {
  LocalScreen& screen = Screen();
  const int c1 = LineColor(1), c2 = LineColor(2), c3 = LineColor(3);
  const int rowColors[] = {c1, c1, c2, c3, c3};
  for (int row = 1; row <= 5; ++row) {
    screen.SetForeground(rowColors[row - 1]);
    if (settings_.TitleFont == 1) {
      screen.TabTo(LineTitleColumn(row));
      screen.WriteLine(LineTitleRow(row));
      continue;
    }
    const std::string cells = BlockTitleRow(row);
    if (row != 3) {
      screen.WriteLine(cells);
      continue;
    }
    const size_t accent = kTitleAccentCell - 1;
    screen.Write(cells.substr(0, accent));
    screen.SetForeground(c3);
    screen.Write(cells.substr(accent, 2));
    screen.SetForeground(c2);
    screen.WriteLine(cells.substr(accent + 2));
  }
}

bool Door::OpenCallerPort() {
  DeriveLineSettings(caller_, settings_.DetailSwitch);
  LocalNote(" Opening " + caller_.DropLines[4] + " at " + caller_.PortSpeed +
            " Baud (Detail Level:" + caller_.DetailLevel + " of 3)");
  Screen().NewLine();
  caller_.SessionMode = "REMOTE";
  const int handshake = std::clamp(settings_.Handshake, 0, 3);
  LocalField("Com Port", NumberText(caller_.PortNumber));
  LocalField("Parity", caller_.ParityName);
  LocalField("Word Length", NumberText(caller_.WordLength));
  LocalField("Bits", NumberText(caller_.StopBits));
  LocalField("HandShaking", NumberText(handshake) + " " + kHandshakeNames[handshake]);
  LocalField("Fossil", settings_.FossilMode ? "Active" : "Inactive");

  LineParams params;
  params.port = caller_.PortNumber;
  params.dataBits = caller_.WordLength;
  params.parity = caller_.Parity;
  params.stopBits = caller_.StopBits;
  params.speed = static_cast<int32_t>(ValueOf(caller_.PortSpeed));
  params.handshake = handshake;
  params.fossil = settings_.FossilMode;
  // A DOOR32.SYS of a telnet caller names the inherited socket; a line the command line
  // names wins over it.
  if (caller_.CommType == 2 && !options_.callerLine) params.socketHandle = caller_.CommHandle;
  CallerLink& link = platform_.Link();
  link.Open(params);
  if (!link.IsOpen()) {
    handOffProblem_ = link.OpenError();
    if (handOffProblem_.empty()) handOffProblem_ = "the caller's line could not be opened";
    return false;
  }
  portOpen_ = true;
  // The visit is served now; a visit refused before this point keeps its drop file for the
  // next try.
  RenameDropFile();
  return true;
}

// The caller's first bytes are read here, once start-up has confined the door: the terminal's
// answer to the question, and telnet's negotiations.
void Door::GreetCaller() {
  LearnCallerTerminal(platform_, !NoAnsi());
  if (const std::string note = platform_.Link().TerminalNote(); !note.empty()) {
    LocalField("Terminal", note);
    const int node = caller_.NodeNumber > 0 ? caller_.NodeNumber : options_.node;
    Diagnose(Severity::kNotice, (node > 0 ? "node " + std::to_string(node) + ": " : "") +
                                    "the caller's terminal: " + note);
  }
  DrawLineParts();

  carrierWatch_ = true;
  SetCarrierEvents(true);
  SendString(caller_.GraphicsMode == "1" ? kCallerClear : "\f");
  term_.RemoteOutput = true;
  SendString(std::string("Loading...") + kLineEnd);
  if (!NoAnsi()) SendRemoteTitle();
}

void Door::SendRemoteTitle() {
  const int c1 = LineColor(1), c2 = LineColor(2), c3 = LineColor(3), c4 = LineColor(4);
  auto row = [&](int r) { return BlockTitleRow(r); };
  if (settings_.TitleFont == 1) {
    auto lineRow = [&](int r) {
      return (r <= 3 ? std::string("\x1b[5C") : std::string(4, ' ')) + LineTitleRow(r);
    };
    SetColor(c1);
    SendString(lineRow(1) + kLineEnd + lineRow(2) + kLineEnd);
    SetColor(c2);
    SendString(lineRow(3) + kLineEnd);
    SetColor(c3);
    SendString(lineRow(4) + kLineEnd + lineRow(5) + " ");
    SetColor(c2);
    SendString(" v");
    SetColor(c1);
    SendString(kVersionText);
    SetColor(c4);
    SendString(std::string("\x1b[0m") + kLineEnd);
    return;
  }
  SetBackground(0);
  SetColor(c4);
  SendString(Rule(kRuleWidth) + kLineEnd);
  SetColor(c1);
  SendString(WithCursorSkips(row(1)) + kLineEnd + WithCursorSkips(row(2)) + kLineEnd);
  const std::string third = row(3);
  const size_t accent = kTitleAccentCell - 1;
  SetColor(c2);
  SendString(WithCursorSkips(third.substr(0, accent)));
  SetColor(c3);
  SendString(third.substr(accent, 5));
  SetColor(c2);
  SendString(WithCursorSkips(third.substr(accent + 5)) + kLineEnd);
  SetColor(c3);
  SendString(WithCursorSkips(row(4)) + kLineEnd + WithCursorSkips(row(5)) + kLineEnd);
  SetColor(c4);
  SendString(Rule(kRuleBeforeVersion));
  SetColor(c2);
  SendString(" v");
  SetColor(c1);
  SendString(kVersionText);
  SetColor(c4);
  SendString(" " + Rule(kRuleAfterVersion) + "\x1b[0m" + kLineEnd);
  SetColor(15);
}

void Door::StartupCountdown() {
  if (settings_.QuickMode) return;
  LocalScreen& screen = Screen();
  screen.SetColors(7, 0);
  screen.Write("[");
  screen.SetForeground(15);
  screen.Write("Delaying");
  screen.SetForeground(7);
  screen.Write("] [");
  const int count =
      static_cast<int>(std::lround(std::clamp(settings_.StartDelay, kLeastDelay, kMostDelay)));
  const int first = screen.Col();
  screen.SetForeground(15);
  screen.Write(std::string(count, cp437::kDiamond));
  screen.SetForeground(7);
  screen.Write("]");
  screen.SetColors(15, 0);
  screen.MoveToColumn(first);
  for (int i = 0; i < count; ++i) {
    Delay(1);
    // A caller who hangs up meanwhile is noticed here, not after the whole countdown.
    CheckCarrier();
    screen.Write(std::string(1, cp437::kSquareMark));
  }
}

}  // namespace brim
