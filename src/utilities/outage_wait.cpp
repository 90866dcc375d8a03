// File operations while the folder is out of reach (a network file system whose server went
// away): each is tried again once a second for up to 30 s through the utilities' own wait, so
// a hang-up or SIGTERM still ends the program. The bottom row says why the screen stands still,
// and is given back once the folder is back.

#include <cstring>
#include <vector>

#include "platform/diagnostics.h"
#include "shared/cp437.h"
#include "shared/outage.h"
#include "shared/text.h"
#include "utilities/utilities.h"

namespace brim {

namespace {

constexpr MonoMs kTryAgainMs = 1000;
constexpr int kNoteRow = LocalScreen::kRows;

}  // namespace

void Utilities::ThroughOutage(const std::function<void(bool again)>& operation) {
  std::vector<Cell> row;  // the bottom row as it was before the note
  const OutageWaits waits{
      [this] { return platform_.Time().Mono(); },
      [this] { WaitUntil(Now().mono + kTryAgainMs, kWakeNever); },
      [&](const FolderOutage& first) {
        Diagnose(Severity::kWarning, OutageBeganLine(first));
        LocalScreen& screen = Screen();
        for (int col = 1; col <= LocalScreen::kCols; ++col) row.push_back(screen.At(kNoteRow, col));
        const int atRow = screen.Row(), atCol = screen.Col(), fg = screen.Foreground(),
                  bg = screen.Background();
        screen.MoveTo(kNoteRow, 1);
        screen.SetColors(12, 0);
        screen.Write(std::string(1, cp437::kSquareMark));
        screen.SetForeground(15);
        screen.Write(
            Left(" Folder out of reach, trying again: " + first.File().filename().string() + ": " +
                     std::strerror(first.Error()),
                 LocalScreen::kCols - 2));
        screen.SetColors(fg, bg);
        screen.MoveTo(atRow, atCol);
      },
      [&](const FolderOutage& first, MonoMs outageMs) {
        Diagnose(Severity::kNotice, OutageEndedLine(first, outageMs));
        for (int col = 1; col <= LocalScreen::kCols; ++col) {
          Screen().SetCell(kNoteRow, col, row[static_cast<size_t>(col - 1)]);
        }
      },
  };
  brim::ThroughOutage(operation, waits);
}

}  // namespace brim
