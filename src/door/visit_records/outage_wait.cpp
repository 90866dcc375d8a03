// File operations while the door's folder is out of reach (a network file system whose server
// went away): each is tried again once a second for up to 30 s, in passes of their own. The
// status bar's clock runs on and the caller's screen keeps what it shows ("Saving
// AutoMessage."); keys and the caller's bytes wait for the stage's own loop, and a hang-up is
// acted on where carrier events are on. Start-up, which has no status bar yet, says why it
// stands still on the banner's row.

#include "door/door.h"
#include "platform/console/row_note.h"
#include "platform/diagnostics.h"
#include "shared/cp437.h"
#include "shared/outage.h"
#include "shared/store_log.h"

namespace brim {

void Door::ThroughOutage(const std::function<void(bool again)>& operation) {
  const bool startup = stage_ == Stage::Startup;
  RowNote note(Screen(), LocalScreen::kRows);
  const OutageWaits waits{
      [this] { return platform_.Time().Mono(); },
      [this, startup] { startup ? StartupOutagePause() : OutagePause(); },
      [&](const FolderOutage& first) {
        Diagnose(Severity::kWarning, NodeLine(OutageBeganLine(first)));
        BeginPass();
        if (startup) {
          note.Show(cp437::kSquareMark, 12, OutageNoteText(first));
        } else {
          ResetIdleClock();  // the clock counts from here, also where no loop ran it yet
        }
      },
      [&](const FolderOutage& first, MonoMs outageMs) {
        Diagnose(Severity::kNotice, NodeLine(OutageEndedLine(first, outageMs)));
        note.Restore();
      },
  };
  brim::ThroughOutage(operation, waits);
}

// Start-up's wait between two tries: a pass to the next whole second. The session's clock has
// not begun and nothing goes to the caller; a hang-up signal from the BBS ends the visit.
void Door::StartupOutagePause() {
  BeginPass();
  platform_.Wait(now_.NextWholeSecond(), kWakeNever);
  BeginPass();
  CheckCarrier();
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
