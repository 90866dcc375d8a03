// The driver: runs the stages one after another, with the carrier-lost exit and the error
// trap around every stage.

#include "door/door.h"

#include <cassert>
#include <cmath>

#include "door/drop_file/drop_file.h"
#include "platform/diagnostics.h"

namespace brim {

namespace {

// A file's failure names its operation, the file and the system's reason already; anything
// else (the console, the caller's line, memory) says that it was not a file.
std::string TrapCause(const std::exception& failure) {
  if (dynamic_cast<const FileError*>(&failure)) return failure.what();
  return std::string("unexpected failure: ") + failure.what();
}

}  // namespace

Door::Door(Platform& platform, DoorOptions options)
    : platform_(platform), options_(std::move(options)), store_(options_.dir) {
  // Known from the start, and again once the drop file has given its node.
  caller_.NodeNumber = NodeNumberFor(options_.node, caller_);
}

int Door::Run() {
  visitStart_ = platform_.Time().Now().mono;
  const int code = RunFrom(Stage::Startup);
  // A run that only showed the help screen was no visit.
  if (!helpShown_) LogVisit();
  return code;
}

int Door::RunFrom(Stage first) {
  Stage stage = first;
  while (stage != Stage::Exit) {
    try {
      stage_ = stage;
      PublishConsoleStatus();
      stage = Dispatch(stage);
    } catch (const CarrierLostSignal&) {
      stage = CarrierLost();
    } catch (const std::exception& failure) {
      // The error trap: an unexpected failure of a file or the screen continues at the exit
      // wait, and the run ends with 1. The caller's screen says nothing of it; the sysop is
      // told why. A second failure there ends the run at once.
      Diagnose(Severity::kError,
               "node " + std::to_string(caller_.NodeNumber) + ": " + TrapCause(failure));
      stage = trapped_ ? Stage::Exit : Stage::ExitWait;
      trapped_ = true;
      exitCode_ = 1;
    }
  }
  platform_.Link().Flush();
  return exitCode_;
}

Stage Door::Dispatch(Stage stage) {
  switch (stage) {
    case Stage::Startup:
      return Startup();
    case Stage::Board:
      return ShowBoard();
    case Stage::Editor:
      return EditorScreen();
    case Stage::Typing:
      return TypingLoop();
    case Stage::AskAgain:
      return AskAgain();
    case Stage::SaveMenu:
      return SaveMenu();
    case Stage::SavePost:
      return SavePost();
    case Stage::EndPost:
      return EndPost();
    case Stage::Chat:
      return SysopChat();
    case Stage::EndSession:
      return EndSession();
    case Stage::ExitWait:
      return ExitWait();
    case Stage::Help:
      helpShown_ = true;
      return ShowHelpScreen();
    case Stage::Exit:
      break;
  }
  // The driver stops at Exit and never dispatches it; without a default, the compiler names
  // a stage added to the enum and left out here.
  assert(false && "Exit is never dispatched");
  return Stage::Exit;
}

// A uniform number from 0 up to 1, the same on every platform for the same seed.
double Door::Rnd() {
  return static_cast<double>(rng_()) / 4294967296.0;
}

void Door::Seed() {
  Moment moment = platform_.Time().Now();
  rng_.seed(static_cast<uint32_t>(std::llround(moment.SinceMidnight() * 1000)));
}

}  // namespace brim
