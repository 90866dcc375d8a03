#pragma once
// The door's switches: the words of the configuration's default switches and of the command
// tail, each switch accepted the first time only, and what each accepted one confirms.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "door/records.h"
#include "shared/config_file.h"

namespace brim {

extern const std::array<const char*, 4> kHandshakeNames;
// The four built-in filter categories that switches can turn off, 1-4 at 0-3.
extern const std::array<const char*, 4> kScanCategoryNames;

struct SwitchEvent {
  enum Kind { kConfirm, kAlarm, kHelp } kind;
  std::string message;  // the confirmation, after the square mark
  std::string word;     // the word as given, for the tag
};

// Works through the words and sets the fields of settings (and sessionMode for LOCAL). The
// events come in order; a help event is the last one, as the words after it are not read.
std::vector<SwitchEvent> ReadSwitches(std::string_view switches, DoorSettings& settings,
                                      std::string& sessionMode);

}  // namespace brim
