// The door's settings file: its reader, and the defaults applied after it.

#include "door/startup/door_config.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "door/door.h"
#include "shared/files.h"
#include "shared/text.h"

namespace brim {

namespace {

constexpr size_t kCommandLinePiece = 127;  // taken from each "CL:" line
constexpr size_t kMacroLength = 70;
constexpr size_t kChatMessageLength = 71;
constexpr size_t kTopicLength = 69;
constexpr size_t kNumberLength = 10;  // a number's value is read from this many characters
// A line longer than any setting needs is cut before it is cleaned.
constexpr size_t kConfigLineBytes = 1024;
constexpr double kLeastMaxTime = 120, kMostMaxTime = 60000, kDefaultMaxTime = 300;
constexpr std::array<double, 5> kDefaultLineColors{0, 15, 11, 9, 1};
constexpr std::array<double, 3> kDefaultChatColors{0, 15, 11};

// The key's digit when the key is letter + digit + ":" with the digit in [first, last], else 0.
int KeyDigit(std::string_view key, char letter, char first, char last) {
  if (key[0] != letter || key[2] != ':' || key[1] < first || key[1] > last) return 0;
  return key[1] - '0';
}

double ColorOrDefault(double color, double fallback) {
  return color < 1 || color > 15 ? fallback : color;
}

}  // namespace

void ApplyDoorConfigLine(std::string line, DoorSettings& settings) {
  CleanText(line);
  if (line.size() < 4) return;
  const std::string key = Upper(line.substr(0, 3));
  std::string value = line.substr(3);
  CleanText(value);
  if (key == "CL:") settings.CommandLine += Left(value, kCommandLinePiece);
  if (int macro = KeyDigit(key, 'F', '1', '9')) {
    settings.MacroTexts[macro] = Left(value, kMacroLength);
    return;
  }
  if (key == "SY:") settings.ChatMessage = Left(value, kChatMessageLength);
  if (key == "TS:") settings.Topic = Left(value, kTopicLength);
  const double n = ValueOf(Left(value, kNumberLength));
  if (key == "TT:") settings.TitleFont = n;
  if (key == "AC:") settings.MinAccessLevel = n;
  if (key == "MS:") {
    settings.MaxTime = std::clamp(std::fabs(std::floor(n)), kLeastMaxTime, kMostMaxTime);
  }
  if (key == "DE:") settings.StartDelay = n;
  if (int color = KeyDigit(key, 'C', '1', '6')) {
    if (color <= 4) {
      settings.LineColors[color] = n;
    } else {
      settings.ChatColors[color - 4] = n;
    }
  }
}

void ReadDoorConfigFile(const std::filesystem::path& file, DoorSettings& settings) {
  for (std::string& line : ReadLines(file, kConfigMostLines, kConfigLineBytes)) {
    ApplyDoorConfigLine(std::move(line), settings);
  }
}

void ApplyConfigDefaults(DoorSettings& settings) {
  if (settings.MaxTime == 0) settings.MaxTime = kDefaultMaxTime;
  for (int i = 1; i <= 4; ++i) {
    settings.LineColors[i] = ColorOrDefault(settings.LineColors[i], kDefaultLineColors[i]);
  }
  for (int i = 1; i <= 2; ++i) {
    settings.ChatColors[i] = ColorOrDefault(settings.ChatColors[i], kDefaultChatColors[i]);
  }
}

void Door::ReadDoorConfig() {
  const auto file = options_.dir / kConfigFileName;
  bool present = false;
  ThroughOutage([&](bool) { present = ProbeFile(options_.dir, file); });
  if (!present) return;
  LocalNote(" Reading BRIMQUIL.CFG...");
  ThroughOutage([&](bool) { ReadDoorConfigFile(file, settings_); });  // all lines, or none
}

void Door::ApplyConfigDefaults() {
  brim::ApplyConfigDefaults(settings_);
}

}  // namespace brim
