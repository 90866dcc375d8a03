// A visit that cannot be served, and the node number the door goes by.

#include "door/door.h"
#include "door/session/drop_file.h"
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
  Diagnose(Severity::kError, "node " + std::to_string(caller_.NodeNumber) + ": " + why);
  SayNotSetUp();
  exitCode_ = 2;
  return Stage::Exit;
}

// Only a line the command line names is opened for the notice: a port from an unusable drop
// file is not to be trusted.
void Door::SayNotSetUp() {
  if (!options_.callerLine) return;
  CallerLink& link = platform_.Link();
  LineParams params;
  params.speed = kNoticeSpeed;
  link.Open(params);
  link.Send(kNotSetUp);
  link.Flush();
  link.Close();
}

}  // namespace brim
