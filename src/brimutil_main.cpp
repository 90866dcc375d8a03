// brimutil: the sysop's utilities for the door, run at the sysop's terminal in the door's
// directory. It takes no arguments.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/diagnostics.h"
#include "platform/linux_platform.h"
#include "utilities/utilities.h"

int main(int argc, char** argv) {
  brim::OpenDiagnostics("brimutil");
  if (argc > 1) {
    std::fprintf(stderr, "usage: %s\nRun it in the door's directory; it takes no arguments.\n",
                 argv[0]);
    return 2;
  }
  brim::LinuxPlatformOptions options;
  // The terminal on standard input and output, or the controlling terminal when they are
  // redirected.
  options.console = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) ? "" : "/dev/tty";
  try {
    std::unique_ptr<brim::LinuxPlatform> platform = brim::MakeLinuxPlatform(options);
    if (!platform->HasConsole()) {
      // Without a screen and keys the utilities would wait for a key that can never come.
      platform.reset();
      const char* term = std::getenv("TERM");
      std::fprintf(stderr, "brimutil: no terminal to run on (TERM=%s); run it at a terminal\n",
                   term ? term : "");
      return 2;
    }
    brim::Utilities utilities(*platform, brim::WorkDir("."));
    return utilities.Run();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "brimutil: %s\n", failure.what());
    return 1;
  }
}
