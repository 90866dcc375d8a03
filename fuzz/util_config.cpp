// The utilities' reading of the configuration file: whatever it holds, the settings stay within
// their limits, and what the editor writes back reads back to the same file.

#include <cstdint>
#include <string_view>

#include "fuzz_file.h"
#include "shared/config_file.h"
#include "shared/text.h"
#include "support/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brim::fuzz::Check;
  static brim::test::TempDir dir;
  const brim::WorkDir work(dir.Path());
  brim::test::WriteBytes(work / brim::kConfigFileName,
                         std::string_view(reinterpret_cast<const char*>(data), size));
  const brim::ConfigSettings settings = brim::ReadConfigFile(work);
  Check(settings.maxTime.value >= 120 && settings.maxTime.value <= 60000);
  Check(settings.startDelay.value != 0);
  for (int color : settings.lineColors) Check(color >= 1 && color <= 15);
  for (int color : settings.chatColors) Check(color >= 1 && color <= 15);
  Check(settings.topic.size() <= brim::ConfigSettings::kTopicLimit);
  Check(settings.chatMessage.size() <= brim::ConfigSettings::kChatMessageLimit);
  Check(settings.commandLine.size() <= brim::ConfigSettings::kCommandLineLimit);
  for (const auto& macro : settings.macros)
    Check(macro.size() <= brim::ConfigSettings::kMacroLimit);

  const std::string written = brim::ConfigFileBytes(settings);
  brim::WriteConfigFile(work, settings);
  Check(brim::ConfigFileBytes(brim::ReadConfigFile(work)) == written);
  brim::RemoveFile(work / brim::kConfigFileName);
  return 0;
}
