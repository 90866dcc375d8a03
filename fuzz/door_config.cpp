// The door's settings file: whatever it holds, the settings stay within their limits.

#include "door/startup/door_config.h"

#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brim::fuzz::Check;
  brim::DoorSettings settings;
  brim::ReadDoorConfigFile(brim::fuzz::ScratchFile(data, size), settings);
  // The checks run after this call, so they bound what the file reader and the defaults leave
  // together.
  brim::ApplyConfigDefaults(settings);
  Check(settings.MaxTime >= 120 && settings.MaxTime <= 60000);
  // Both colour arrays are checked from index 1, so slot 0 is not looked at; a colour of 0 or 16
  // aborts.
  for (int i = 1; i <= 4; ++i) Check(settings.LineColors[i] >= 1 && settings.LineColors[i] <= 15);
  for (int i = 1; i <= 2; ++i) Check(settings.ChatColors[i] >= 1 && settings.ChatColors[i] <= 15);
  Check(settings.Topic.size() <= 69 && settings.ChatMessage.size() <= 71);
  Check(settings.CommandLine.size() <= 127 * brim::kConfigMostLines);
  for (const auto& macro : settings.MacroTexts) Check(macro.size() <= 70);
  // Macros are held to a length only; these three texts must also be printable ASCII.
  for (const std::string* text : {&settings.Topic, &settings.ChatMessage, &settings.CommandLine}) {
    for (char ch : *text) Check(ch >= 32 && ch <= 126);
  }
  return 0;
}
