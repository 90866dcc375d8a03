// A post the filter refused goes to the sysop: into the activity log and the sysop message
// file, with the carrier-loss event waiting until both are written.

#include "door/board/editor_layout.h"
#include "door/board/poster_names.h"
#include "door/door.h"
#include "shared/activity_log.h"
#include "shared/cp437.h"
#include "shared/text.h"

namespace brim {

using namespace editor;

void Door::SaveMessageForSysop() {
  const bool events = carrierEvents_;
  SetCarrierEvents(false);
  SetColor(28);
  SetBackground(0);
  CursorTo(kNoticeRow, 1, false);
  SendText(std::string(1, cp437::kSquareMark));
  SetColor(15);
  platform_.Speaker().Tone(3000, 0.1);
  platform_.Speaker().Tone(4000, 0.1);
  SetColor(15);
  SetBackground(0);
  SendText(" Saving Message to Sysop.");
  ClearToLineEnd();
  CursorTo(kNoticeRow, 27, false);
  ThroughOutage([&](bool) { EnsureActivityLog(options_.dir, platform_.Time().Now()); });
  const std::string poster =
      TurnedDownPosterName(caller_.FirstName, caller_.LastName, caller_.FullLastName);
  TurnedDownLine line{filter_.CategoryNames[post_.HitCategory], ValueOf(caller_.PortSpeed),
                      caller_.SessionMode, caller_.AccessLevel};
  // Each copy is dated when it is written, about a second apart.
  auto writeCopy = [&](const char* fileName) {
    const Moment now = platform_.Time().Now();
    OnceEntry entry(fileName, now, TurnedDownEntry(now, poster, post_.PostText, line));
    ThroughOutage([&](bool) {
      DirLock lock(options_.dir);
      entry.Ensure(lock, options_.dir, false);
    });
  };
  writeCopy(kLogFileName);
  SendText(".");
  Delay(1);
  writeCopy(kMessageFileName);
  SetCarrierEvents(events);
  SendText(".");
  Delay(1);
}

}  // namespace brim
