// BRIMQUIL.NET's reader: whatever the file holds, it gives settings within their limits or one
// line that names the file and the problem.

#include <cstdint>
#include <string_view>

#include "fuzz_file.h"
#include "interbbs/net_config.h"
#include "shared/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brim::fuzz::Check;
  namespace ftn = brim::ftn;
  const auto& file = brim::fuzz::ScratchFile(data, size);
  // Reading one line past the limit lets the parser tell a file that is too long from one that
  // just fits.
  auto parsed = ftn::ParseNetConfig(
      brim::ReadLines(file, ftn::kNetConfigLineLimit + 1, ftn::kNetConfigLineBytes), "/door");
  // The result holds either an error or the settings. Returning here means the std::get below
  // finds the settings and cannot throw.
  if (auto* error = std::get_if<ftn::NetConfigError>(&parsed)) {
    Check(error->message.starts_with("BRIMQUIL.NET"));
    // The message must stay on one line, so LF and CR are each ruled out.
    Check(error->message.find('\n') == std::string::npos);
    Check(error->message.find('\r') == std::string::npos);
    return 0;
  }
  const ftn::NetConfig& config = std::get<ftn::NetConfig>(parsed);
  Check(config.password.size() <= ftn::kPasswordLimit);
  Check(!config.bbs.empty() && config.bbs.size() <= ftn::kBbsNameLimit);
  Check(!config.area.empty() && config.area.find(' ') == std::string::npos);
  // The origin may be empty, unlike the bbs and area names, but neither it nor bbs may hold a
  // tilde.
  Check(config.bbs.find('~') == std::string::npos && config.origin.find('~') == std::string::npos);
  Check(!(config.address == config.uplink));
  return 0;
}
