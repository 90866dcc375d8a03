// The sysop's keys, from the local keyboard only: time, deletions and the bottom bar.

#include "door/door.h"

namespace brim {

// Turns the sysop's extended keys into changes of the clock, the settings, the bar and the board
// state. The IsExtended check comes first because key[1] is read right after it. F11 uses up the
// allowed time and raises the idle count to its limit. Only F12 and Alt+F12 return true: they
// reset the post, then leave a deletion word in PendingCommand. Home turns the macro bar on, or
// restores bar mode 1 on the board screen and 2 elsewhere.
bool Door::HandleSysopKeys(const Key& key) {
  if (!IsExtended(key)) return false;
  switch (static_cast<unsigned char>(key[1])) {
    case scan::kF10:
      clock_.AllowedSeconds += 60;
      UpdateStatusBar();
      return false;
    case scan::kAltF10:
      clock_.AllowedSeconds -= 60;
      UpdateStatusBar();
      return false;
    case scan::kF11:
      clock_.UsedSeconds = clock_.AllowedSeconds;
      UpdateStatusBar();
      clock_.IdleSeconds = clock_.WaitLimit;
      return false;
    case scan::kAltF11:
      clock_.UsedSeconds = 0;
      UpdateStatusBar();
      return false;
    case scan::kF12:
    case scan::kAltF12:
      ResetPost();
      board_.PendingCommand = key[1] == static_cast<char>(scan::kF12) ? "~DELETE~" : "~DELETEONE~";
      return true;
    case scan::kHome:
      if (settings_.MacroBarOn != "ON") {
        settings_.MacroBarOn = "ON";
        bar_.BarMode = 3;
      } else {
        settings_.MacroBarOn.clear();
        bar_.BarMode = board_.ScreenMode != 1 ? 2 : 1;
      }
      UpdateStatusBar();
      return false;
    default:
      return false;
  }
}

}  // namespace brim
