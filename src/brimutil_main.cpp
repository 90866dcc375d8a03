// brimutil: the sysop's utilities for the door, run at the sysop's terminal in the door's
// directory. It takes no arguments but --help and --version, or one of its commands that need
// no terminal (commands/util_commands.h).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "commands/util_options.h"
#include "platform/diagnostics.h"
#include "platform/linux_platform.h"
#include "utilities/utilities.h"

int main(int argc, char** argv) {
  brim::OpenDiagnostics("brimutil");
  const brim::UtilOptions command =
      brim::ParseUtilOptions(std::vector<std::string>(argv + 1, argv + argc));
  switch (command.action) {
    case brim::UtilOptions::Action::kHelp:
      std::fputs(brim::UtilUsageText().c_str(), stdout);
      return 0;
    case brim::UtilOptions::Action::kVersion:
      std::fputs(brim::UtilVersionLine().c_str(), stdout);
      return 0;
    case brim::UtilOptions::Action::kError:
      std::fprintf(stderr, "brimutil: %s\n", command.error.c_str());
      return 2;
    case brim::UtilOptions::Action::kCommand:
      return command.command->run(command.call);
    case brim::UtilOptions::Action::kRun:
      break;
  }
  brim::LinuxPlatformOptions options;
  // The terminal on standard input and output, or the controlling terminal when they are
  // redirected.
  options.console = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) ? "" : "/dev/tty";
  try {
    std::unique_ptr<brim::LinuxPlatform> platform = brim::MakeLinuxPlatform(options);
    if (!platform->HasConsole()) {
      // Without a screen and keys the utilities would wait for a key that can never come.
      const std::string trouble = platform->ConsoleTrouble();
      platform.reset();
      if (!trouble.empty()) {
        std::fprintf(stderr, "brimutil: no terminal to run on: %s\n", trouble.c_str());
        return 2;
      }
      const char* term = std::getenv("TERM");
      std::fprintf(stderr, "brimutil: no terminal to run on (TERM=%s); run it at a terminal\n",
                   term ? term : "");
      return 2;
    }
    brim::Utilities utilities(*platform, brim::WorkDir("."));
    return utilities.Run();
  } catch (const std::exception& failure) {
    brim::Diagnose(brim::Severity::kError, failure.what());
    return 1;
  }
}
