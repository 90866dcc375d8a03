// The command line: arguments separated by NUL bytes. Every outcome is a run, help, version
// or a one-line error.

#include "door/startup/door_options.h"

#include <string>
#include <vector>

#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brim::fuzz::Check;
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back() += static_cast<char>(data[i]);
    }
  }
  const brim::DoorCommandLine o = brim::ParseDoorOptions(args);
  using Action = brim::DoorCommandLine::Action;
  Check((o.action == Action::kError) == !o.error.empty());
  Check(o.error.find('\n') == std::string::npos);
  // Every form --listen documents: ADDRESS:PORT, [IPV6]:PORT, and :PORT with no address for
  // every address of the host.
  if (o.action != Action::kError && o.transport == brim::DoorCommandLine::Transport::kListen) {
    Check(o.listenPort > 0);
  }
  return 0;
}
