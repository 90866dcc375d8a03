// File operations while the door's folder is out of reach (a network file system whose server
// went away): each is tried again once a second for up to 30 s, in passes of their own. The
// status bar's clock runs on and the caller's screen keeps what it shows ("Saving
// AutoMessage."); keys and the caller's bytes wait for the stage's own loop, and a hang-up is
// acted on where carrier events are on.

#include "door/door.h"
#include "platform/diagnostics.h"
#include "shared/outage.h"
#include "shared/store_log.h"

namespace brim {

void Door::ThroughOutage(const std::function<void(bool again)>& operation) {
  const OutageWaits waits{
      [this] { return platform_.Time().Mono(); },
      [this] { OutagePause(); },
      [this](const FolderOutage& first) {
        Diagnose(Severity::kWarning, NodeLine(OutageBeganLine(first)));
        BeginPass();
        ResetIdleClock();  // the clock counts from here, also where no loop ran it yet
      },
      [this](const FolderOutage& first, MonoMs outageMs) {
        Diagnose(Severity::kNotice, NodeLine(OutageEndedLine(first, outageMs)));
      },
  };
  brim::ThroughOutage(operation, waits);
}

void Door::OutagePause() {
  BeginPass();
  for (;;) {
    platform_.Wait(now_.NextWholeSecond(), kWakeNever);
    BeginPass();
    CheckCarrier();
    const bool counted = clock_.CountSecond(now_.second);
    if (counted) {
      ++clock_.UsedSeconds;
      UpdateStatusBar();
      MinutesLeftNotice();
    }
    clock_.FinishPass(now_.second, counted);
    if (counted) return;
  }
}

void Door::TryLogged(LoggedChange& change, std::string_view what) {
  try {
    ThroughOutage([&](bool) { change.Try(); });
  } catch (const FileError&) {
    if (change.EntryMayStand()) {
      Diagnose(Severity::kError,
               NodeLine((options_.dir / kLogFileName).string() + " may still hold the entry of " +
                        std::string(what) + " that did not reach " +
                        (options_.dir / kStoreFileName).string()));
    }
    throw;
  }
}

std::string Door::NodeLine(std::string_view line) const {
  return "node " + std::to_string(caller_.NodeNumber) + ": " + std::string(line);
}

}  // namespace brim
