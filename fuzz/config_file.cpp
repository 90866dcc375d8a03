// The utilities' settings file: whatever it holds, the settings stay within their limits, and
// the file settles: once written and read back, writing again gives the same bytes. (The first
// rewrite may still drop a blank that a number's kept text ended in.)

#include "shared/config_file.h"

#include "fuzz_file.h"

namespace {

std::vector<std::string> LinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brim::fuzz::Check;
  const brim::ConfigSettings read = brim::ParseConfigLines(
      brim::ReadLines(brim::fuzz::ScratchFile(data, size), brim::kConfigLineLimit));
  Check(read.topic.size() <= brim::ConfigSettings::kTopicLimit);
  Check(read.chatMessage.size() <= brim::ConfigSettings::kChatMessageLimit);
  for (const std::string& macro : read.macros) {
    Check(macro.size() <= brim::ConfigSettings::kMacroLimit);
  }
  const std::vector<std::string> lines = LinesOf(brim::ConfigFileBytes(read));
  Check(lines.size() <= brim::kConfigLineLimit);
  const std::string settled = brim::ConfigFileBytes(brim::ParseConfigLines(lines));
  Check(brim::ConfigFileBytes(brim::ParseConfigLines(LinesOf(settled))) == settled);
  return 0;
}
