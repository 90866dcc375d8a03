// Start-up, in its fixed order, up to the board.

#include "door/door.h"
#include "platform/console/banner_sweep.h"
#include "platform/diagnostics.h"
#include "shared/cp437.h"
#include "shared/product.h"
#include "shared/write_access.h"

namespace brim {

namespace {

// The banner sweep's pace: one position a frame, so the highlight is seen to run.
constexpr MonoMs kSweepFrameMs = 8;

}  // namespace

Stage Door::Startup() {
  LocalScreen& screen = Screen();
  BeginPass();
  screen.ResetScrollRegion();
  screen.SetColors(8, 0);
  screen.ClearAll();
  screen.MoveTo(1, 1);
  Seed();
  const int c1 = static_cast<int>(Rnd() * 7) + 1;
  BannerSweep(c1, c1 + 8);
  Seed();
  screen.MoveTo(1, 1);
  screen.ShowCursor(false);
  ReadDoorConfig();
  ApplyConfigDefaults();
  screen.MoveTo(1, 1);
  screen.ShowCursor(false);
  ShowLocalTitle();
  DrawLine();
  if (!options_.commandTail.empty() || !settings_.CommandLine.empty()) {
    platform_.Speaker().SetBackground(true);
    if (ParseSwitches(settings_.CommandLine + " " + options_.commandTail)) return Stage::Help;
  }
  boardShowCount_ = BoardShowCount(settings_.AnonymousMode);
  LoadFilterFile();
  // No drop file is a LOCAL visit, unless a caller waits on the line the command line names.
  if (!IsLocal() && !FindDropFile() && options_.callerLine) return RefuseVisit(handOffProblem_);
  if (IsLocal()) {
    ShowLocalViewingNote();
  } else {
    if (!ReadDropFile()) return RefuseVisit(handOffProblem_);
    if (!IsLocal() && !OpenCallerPort()) return RefuseVisit(handOffProblem_);
  }
  // The node is known now: the console socket opens, in time for the countdown.
  nodeKnown_ = true;
  PublishConsoleStatus();
  NoteUnwritableFolder();
  // Nothing from here on opens a file outside the door's folder, and no caller's byte has been
  // read yet: the platform may confine the door.
  platform_.StartupDone();
  if (portOpen_) GreetCaller();
  StartupCountdown();
  EnterBoardPause();
  return Stage::Board;
}

// Found at start-up rather than at the first post; the visit goes on, as the board can still
// be read.
void Door::NoteUnwritableFolder() {
  const std::string why = WriteProblem(options_.dir);
  if (why.empty()) return;
  Diagnose(Severity::kNotice, "node " + std::to_string(caller_.NodeNumber) + ": " + why +
                                  " (callers can read the board, but a post will fail)");
}

void Door::ShowLocalViewingNote() {
  LocalScreen& screen = Screen();
  screen.SetForeground(28);
  screen.Write(std::string(1, cp437::kSquareMark));
  screen.SetForeground(15);
  const std::string& digit =
      settings_.DetailSwitch.empty() ? caller_.DetailLevel : settings_.DetailSwitch;
  screen.WriteLine(" LOCAL Viewing Only (Detail Level: " + digit + " of 3)");
  DrawLine();
}

void Door::BannerSweep(int c1, int c2) {
  LocalScreen& screen = Screen();
  const std::string banner =
      std::string(">>> ") + kProductName + " v" + kVersionText + kCreditText + " <<<";
  const int row = FindBottomRow() + 1;
  screen.ShowCursor(false);
  for (int step = 0; step < static_cast<int>(banner.size()); ++step) {
    DrawSweepFrame(screen, row, banner, step, c1, c2);
    // The pace is there to be watched; unseen, the sweep only leaves its line.
    if (platform_.ConsoleSeen()) {
      platform_.Wait(platform_.Time().Now().mono + kSweepFrameMs, kWakeNever);
    }
  }
  screen.SetForeground(8);
}

void Door::EnterBoardPause() {
  if (settings_.QuickMode) Delay(0.7);
  Delay(0.3);
}

}  // namespace brim
