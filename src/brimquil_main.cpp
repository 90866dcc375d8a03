// The door, as a BBS starts it once for each caller: brimquil [switches...]

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

#include "door/door.h"
#include "platform/linux_platform.h"
#include "shared/command_tail.h"

namespace {

// The sysop's console: standard input and output when they are a terminal; otherwise they may
// belong to the caller, and the console is the process's own terminal, if it has one.
std::string SysopConsole() {
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) ? "" : "/dev/tty";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  // Long options (--comm, --listen, --dropfile, --help) are taken off the front of arguments
  // here; what remains is the command tail of switches.
  brim::LinuxPlatformOptions options;
  options.console = SysopConsole();
  try {
    auto platform = brim::MakeLinuxPlatform(options);
    brim::Door door(*platform, brim::DoorOptions{brim::CommandTail(arguments), brim::WorkDir(".")});
    return door.Run();
  } catch (const std::exception& error) {
    // The platform is gone by now, so the terminal is the sysop's again.
    std::fprintf(stderr, "brimquil: %s\n", error.what());
    return 1;
  }
}
