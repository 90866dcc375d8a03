// The opening of the caller's line with the drop file's settings, and the first bytes and
// screens on it.

#include <algorithm>

#include "door/door.h"
#include "door/drop_file/drop_file.h"
#include "door/startup/switches.h"
#include "platform/caller_line/learn_terminal.h"
#include "platform/diagnostics.h"
#include "shared/text.h"

namespace brim {

namespace {

constexpr const char* kCallerClear = "\x1b[2J\x1b[40m\x1b[0;1m";
constexpr const char* kLineEnd = "\r\n";

}  // namespace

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

}  // namespace brim
