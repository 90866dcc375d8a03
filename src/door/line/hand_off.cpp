// A visit that cannot be served, and the node number the door goes by.

#include "door/door.h"
#include "door/drop_file/drop_file.h"
#include "platform/diagnostics.h"

namespace brim {

namespace {

constexpr const char* kNotSetUp = "This door is not set up yet. Please tell the sysop.\r\n";
// The notice goes out before any drop file gave a speed: the rate most serial set-ups lock.
constexpr int32_t kNoticeSpeed = 38400;

}  // namespace

int NodeNumberFor(int nodeOption, const CallerInfo& caller) {
  if (nodeOption > 0) return nodeOption;
  return caller.DropNode > 0 ? caller.DropNode : 1;
}

Stage Door::RefuseVisit(const std::string& why) {
  caller_.NodeNumber = NodeNumberFor(options_.node, caller_);
  // The notice first: opening a DOOR32.SYS socket tells whether standard error is the
  // caller's, which the sysop's line must then keep off.
  SayNotSetUp();
  Diagnose(Severity::kError, "node " + std::to_string(caller_.NodeNumber) + ": " + why);
  exitCode_ = 2;
  return Stage::Exit;
}

// The notice goes to the line the command line names, or to the socket a refused DOOR32.SYS
// names, which the link opens only when it is an open, connected stream socket. A serial port
// from an unusable drop file is not to be trusted.
void Door::SayNotSetUp() {
  LineParams params;
  params.speed = kNoticeSpeed;
  if (!options_.callerLine) {
    if (noticeSocket_ < 0) return;
    params.socketHandle = noticeSocket_;
  }
  CallerLink& link = platform_.Link();
  link.Open(params);
  if (!link.IsOpen()) return;
  link.Send(kNotSetUp);
  link.Flush();
  link.Close();
}

}  // namespace brim
