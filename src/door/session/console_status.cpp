// What the listing of live nodes shows of this door: its node, the caller, the line, what the
// door is doing and the seconds left.

#include <algorithm>
#include <cctype>

#include "door/door.h"
#include "shared/text.h"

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

// The number in a drop file's name, as in DORINFO1.DEF or DORINF12.DEF; 0 when it has none.
int NodeOfDropFileName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  const size_t dot = name.find('.');
  name = name.substr(0, dot);
  size_t digits = 0;
  while (digits < name.size() &&
         std::isdigit(static_cast<unsigned char>(name[name.size() - 1 - digits]))) {
    ++digits;
  }
  if (digits == 0 || digits > 5) return 0;
  const int node = std::stoi(name.substr(name.size() - digits));
  return node >= 1 && node <= 65535 ? node : 0;
}

}  // namespace

int Door::ConsoleNode() const {
  if (caller_.NodeNumber > 0) return caller_.NodeNumber;
  if (options_.node > 0) return options_.node;
  if (int node = NodeOfDropFileName(caller_.DropFileName)) return node;
  return 1;
}

void Door::PublishConsoleStatus() {
  if (!nodeKnown_ && options_.node <= 0 && caller_.NodeNumber <= 0) return;
  ConsoleStatus status;
  status.node = ConsoleNode();
  status.caller = caller_.FullFirstName;
  if (!caller_.FullLastName.empty()) status.caller += " " + caller_.FullLastName;
  status.line = IsLocal() ? "LOCAL" : options_.line;
  status.stage = StageName(stage_);
  if (clock_.LimitInitialised) {
    status.secondsLeft = std::max(clock_.AllowedSeconds - clock_.UsedSeconds, 0);
  }
  if (lastStatus_ && *lastStatus_ == status) return;
  lastStatus_ = status;
  platform_.SetConsoleStatus(status);
}

}  // namespace brim
