// brimutil: the sysop's utilities for the door, run at the sysop's terminal in the door's
// directory. It takes no arguments but --help and --version, or one of the InterBBS commands
// "toss" and "scan", which need no terminal.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "interbbs/net_command.h"
#include "platform/diagnostics.h"
#include "platform/linux_platform.h"
#include "platform/system_clock.h"
#include "utilities/command_line.h"
#include "utilities/utilities.h"

namespace {

// A folder out of reach is waited for in real time, a second between tries; the sysop hears
// when the wait begins and when the folder is back. A SIGTERM meanwhile ends the run as it
// would at any other moment: the commands are safe to stop anywhere.
brim::OutageWaits RealTimeWaits() {
  return brim::OutageWaits{
      [] { return brim::MonotonicMs(); },
      [] { std::this_thread::sleep_for(std::chrono::seconds(1)); },
      [](const brim::FolderOutage& first) {
        brim::Diagnose(brim::Severity::kWarning, brim::OutageBeganLine(first));
      },
      [](const brim::FolderOutage& first, brim::MonoMs outageMs) {
        brim::Diagnose(brim::Severity::kNotice, brim::OutageEndedLine(first, outageMs));
      },
  };
}

int RunNet(brim::ftn::NetCommand command) {
  brim::NoticesOnStandardError(true);  // "the folder is back" goes where the warning went
  brim::SystemClock clock;
  const brim::ftn::NetResult result =
      brim::ftn::RunNetCommand(command, brim::WorkDir("."), clock.Now(), RealTimeWaits());
  for (const std::string& warning : result.warnings) {
    brim::Diagnose(brim::Severity::kWarning, warning);
  }
  if (!result.summary.empty()) std::printf("%s\n", result.summary.c_str());
  if (!result.failure.empty()) brim::Diagnose(brim::Severity::kError, result.failure);
  return result.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  brim::OpenDiagnostics("brimutil");
  const brim::UtilCommand command =
      brim::ParseUtilCommand(std::vector<std::string>(argv + 1, argv + argc));
  switch (command.action) {
    case brim::UtilCommand::Action::kHelp:
      std::fputs(brim::UtilUsageText().c_str(), stdout);
      return 0;
    case brim::UtilCommand::Action::kVersion:
      std::fputs(brim::UtilVersionText().c_str(), stdout);
      return 0;
    case brim::UtilCommand::Action::kError:
      std::fprintf(stderr, "brimutil: %s\n", command.error.c_str());
      return 2;
    case brim::UtilCommand::Action::kToss:
      return RunNet(brim::ftn::NetCommand::kToss);
    case brim::UtilCommand::Action::kScan:
      return RunNet(brim::ftn::NetCommand::kScan);
    case brim::UtilCommand::Action::kRun:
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
