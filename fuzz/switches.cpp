// The switches: whatever the text, each switch is accepted once and every field stays in range.

#include "door/startup/switches.h"

#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brim::fuzz::Check;
  brim::DoorSettings settings;
  std::string sessionMode;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto events = brim::ReadSwitches(text, settings, sessionMode);
  // Eleven rules, four lines for the categories, one help.
  Check(events.size() <= 15);
  for (size_t i = 0; i < events.size(); ++i) {
    Check(!events[i].word.empty());
    Check(events[i].kind != brim::SwitchEvent::kHelp || i + 1 == events.size());
  }
  Check(settings.Handshake >= 0 && settings.Handshake <= 3);
  Check(settings.AlarmLevel >= 0 && settings.AlarmLevel <= 2);
  Check(settings.DetailSwitch.empty() ||
        (settings.DetailSwitch.size() == 1 && settings.DetailSwitch[0] >= '0' &&
         settings.DetailSwitch[0] <= '3'));
  Check(sessionMode.empty() || sessionMode == "LOCAL");
  return 0;
}
