// What the listing of live nodes shows of this door: its node, the caller, the line, what the
// door is doing and the seconds left.

#include <algorithm>

#include "door/door.h"
#include "door/drop_file/door32.h"
#include "door/drop_file/drop_file.h"

namespace brim {

namespace {

const char* StageName(Stage stage) {
  switch (stage) {
    case Stage::Startup:
      return "starting";
    case Stage::Board:
      return "board";
    case Stage::Editor:
    case Stage::Typing:
    case Stage::AskAgain:
    case Stage::EndPost:
      return "editor";
    case Stage::SaveMenu:
    case Stage::SavePost:
      return "save menu";
    case Stage::Chat:
      return "chat";
    default:
      return "ending";
  }
}

}  // namespace

std::string CallerLineName(bool local, const std::string& given, int commType) {
  if (local) return "LOCAL";
  if (!given.empty()) return given;
  return commType == static_cast<int>(CommType::kTelnet) ? "telnet" : "device";
}

int Door::ConsoleNode() const {
  return caller_.NodeNumber > 0 ? caller_.NodeNumber : NodeNumberFor(options_.node, caller_);
}

void Door::PublishConsoleStatus() {
  // Without --node the drop file may still name another node than the one assumed so far.
  if (!nodeKnown_ && options_.node <= 0) return;
  ConsoleStatus status;
  status.node = ConsoleNode();
  status.caller = CallerName();
  status.line = CallerLineName(IsLocal(), options_.line, caller_.CommType);
  status.stage = StageName(stage_);
  if (clock_.LimitInitialised) {
    status.secondsLeft = std::max(clock_.AllowedSeconds - clock_.UsedSeconds, 0);
  }
  if (lastStatus_ && *lastStatus_ == status) return;
  lastStatus_ = status;
  platform_.SetConsoleStatus(status);
}

}  // namespace brim
