// The driver: runs the steps one after another, with the error trap around every step.

#include "utilities/utilities.h"

#include "platform/console/banner_sweep.h"
#include "platform/diagnostics.h"

#include <cmath>

#include "shared/text.h"
#include "utilities/viewer_files.h"

namespace brim {

namespace {

// A wait for a key with no time limit still wakes now and then, so the view stays current.
constexpr MonoMs kIdleWakeMs = 60 * 1000;

// Thrown by WaitUntil when the program was told to stop; not a failure, so no notice.
struct StopSignalled {};

}  // namespace

Utilities::Utilities(Platform& platform, WorkDir dir) : platform_(platform), dir_(std::move(dir)) {}

int Utilities::Run() {
  UtilStep step = UtilStep::Start;
  while (step != UtilStep::Exit) {
    try {
      step = Dispatch(step);
    } catch (const StopSignalled&) {
      return 0;
    } catch (const std::exception& failure) {
      // The notice is gone with the screen's next use; standard error and syslog keep it.
      Diagnose(Severity::kError, failure.what());
      try {
        Fail(failure.what());
      } catch (const StopSignalled&) {
        // Told to stop while the notice was up: end all the same.
      }
      return 1;
    }
  }
  return 0;
}

UtilStep Utilities::Dispatch(UtilStep step) {
  switch (step) {
    case UtilStep::Start:
      return StartUtilities();
    case UtilStep::ReturnToBoard:
      return ReturnToBoard();
    case UtilStep::Board:
      return ShowBoardList();
    case UtilStep::Menu:
      return MainMenu();
    case UtilStep::Add:
      return AddAutoMessage();
    case UtilStep::Edit:
      return EditAutoMessage();
    case UtilStep::Delete:
      return DeleteAutoMessage();
    case UtilStep::MassKill:
      return KillAllAutoMessages();
    case UtilStep::Configure:
      return ConfigMenu();
    case UtilStep::Random:
      return RandomMaker();
    case UtilStep::View:
      return ViewTextFile(kViewerFiles[static_cast<size_t>(state_.viewer - 1)].name);
    case UtilStep::Quit:
      return Quit();
    case UtilStep::Exit:
      break;
  }
  return UtilStep::Exit;
}

// The one notice for a failure nobody planned for: centred on row 2, blinking white on red,
// between two beeps; then the program ends.
UtilStep Utilities::Fail(std::string_view what) {
  LocalScreen& screen = Screen();
  std::string notice = " " + Left(std::string("Stopped: ") + std::string(what), 76) + " ";
  platform_.Speaker().Beep();
  screen.MoveTo(2, static_cast<int>(80 - notice.size()) / 2 + 1);
  screen.SetColors(31, 4);
  screen.Write(notice);
  screen.SetColors(7, 0);
  platform_.Speaker().Beep();
  WaitSeconds(0.3);
  screen.MoveTo(23, 1);
  screen.ShowCursor(true);
  platform_.Wait(Now().mono, kWakeNever);  // shows the notice before the program ends
  return UtilStep::Exit;
}

void Utilities::Put(int color, std::string_view text) {
  Screen().SetForeground(color);
  Screen().Write(text);
}

void Utilities::Seed() {
  rng_.seed(static_cast<uint32_t>(std::llround(Now().SinceMidnight() * 1000)));
}

double Utilities::Rnd() {
  return static_cast<double>(rng_()) / 4294967296.0;
}

Key Utilities::WaitKey() {
  for (;;) {
    Key key = platform_.Keys().ReadKey();
    if (!key.empty()) return key;
    WaitUntil(Now().mono + kIdleWakeMs, kWakeKeys);
  }
}

void Utilities::WaitUntil(MonoMs deadline, unsigned wake) {
  platform_.Wait(deadline, wake);
  if (platform_.HangupSignalled()) throw StopSignalled{};
}

void Utilities::EndLineIfNeeded() {
  if (Screen().Col() != 1) Screen().NewLine();
}

int Utilities::FindBottomRow() {
  return brim::FindBottomRow(Screen());
}

}  // namespace brim
