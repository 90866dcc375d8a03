#pragma once
// "BRIMQUIL.CFG": the door's settings as the sysop sets them in the utilities. One setting a
// line, a three-character key followed directly by its value, CR LF line ends. A setting at its
// default is not written, so a configuration of defaults is no file at all.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "shared/files.h"

namespace brim {

constexpr const char* kConfigFileName = "BRIMQUIL.CFG";

// The 31 characters that separate the words of the door's switches, in the configuration's
// default switches and on its command line: the slashes are optional.
constexpr std::string_view kSwitchDelimiters = " `'~\\*!@#$%^&-=[]<>|+_/;:(),.\t\"";

// True when the switches (the configuration's default switches, or a door's command line) hide
// the posters' names, /U or /UNKNOWN, before any help word (which ends the door's reading).
// The board then shows BoardShowCount(true) records and no names.
bool SwitchesHideNames(std::string_view switches);

// A number with the text it was typed or read as. The number is shown and checked; the text is
// what the writer writes. An empty text stands for the default.
struct NumberSetting {
  double value = 0;
  std::string text;
  bool operator==(const NumberSetting&) const = default;
};

struct ConfigSettings {
  static constexpr int kMacroCount = 9;
  static constexpr size_t kTopicLimit = 69;
  static constexpr size_t kCommandLineLimit = 79;
  static constexpr size_t kMacroLimit = 70;
  static constexpr size_t kChatMessageLimit = 71;
  static constexpr std::array<int, 4> kDefaultLineColors{15, 11, 9, 1};
  static constexpr std::array<int, 2> kDefaultChatColors{15, 11};

  std::string topic;
  std::string commandLine;
  std::array<std::string, kMacroCount> macros;  // F1 to F9
  NumberSetting accessLevel, startDelay, maxTime;
  std::string chatMessage;
  std::array<int, 4> lineColors = kDefaultLineColors;  // C1 to C4
  std::array<int, 2> chatColors = kDefaultChatColors;  // C5, C6
  double titleFont = 0;                                // 1 is "-> eLiTe <-", else "[Professional]"

  // Macro n of 1 to 9.
  std::string& Macro(int n) { return macros.at(static_cast<size_t>(n - 1)); }
  const std::string& Macro(int n) const { return macros.at(static_cast<size_t>(n - 1)); }
  bool operator==(const ConfigSettings&) const = default;
};

// Lines after the 100th are never read.
constexpr size_t kConfigLineLimit = 100;

// The settings that the lines of a configuration file give, defaults applied.
ConfigSettings ParseConfigLines(const std::vector<std::string>& lines);
// The file's content for the settings, in the canonical order; "" when all are at defaults.
std::string ConfigFileBytes(const ConfigSettings& settings);

// Reads the file; a missing file gives the defaults, an empty one is removed.
ConfigSettings ReadConfigFile(const WorkDir& dir);
// Replaces the file under the directory's lock. All defaults remove it.
void WriteConfigFile(const WorkDir& dir, const ConfigSettings& settings);

}  // namespace brim
