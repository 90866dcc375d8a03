// File operations while the folder is out of reach (a network file system whose server went
// away): each is tried again once a second for up to 30 s through the utilities' own wait, so
// a hang-up or SIGTERM still ends the program. The bottom row says why the screen stands still,
// and is given back once the folder is back.

#include "platform/console/row_note.h"
#include "platform/diagnostics.h"
#include "shared/cp437.h"
#include "shared/outage.h"
#include "utilities/utilities.h"

namespace brim {

namespace {

constexpr MonoMs kTryAgainMs = 1000;
constexpr int kNoteRow = LocalScreen::kRows;

}  // namespace

void Utilities::ThroughOutage(const std::function<void(bool again)>& operation) {
  RowNote note(Screen(), kNoteRow);
  const OutageWaits waits{
      [this] { return platform_.Time().Mono(); },
      [this] { WaitUntil(Now().mono + kTryAgainMs, kWakeNever); },
      [&](const FolderOutage& first) {
        Diagnose(Severity::kWarning, OutageBeganLine(first));
        note.Show(cp437::kSquareMark, 12, OutageNoteText(first));
      },
      [&](const FolderOutage& first, MonoMs outageMs) {
        Diagnose(Severity::kNotice, OutageEndedLine(first, outageMs));
        note.Restore();
      },
  };
  brim::ThroughOutage(operation, waits);
}

}  // namespace brim
