// brimutil toss and brimutil scan: the board's InterBBS mail, carried through the packet
// folders BRIMQUIL.NET names, with the folders waited for while they are out of reach.

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "commands/util_commands.h"
#include "interbbs/net_command.h"
#include "platform/diagnostics.h"
#include "platform/system_clock.h"

namespace brim {

namespace {

// A folder out of reach is waited for in real time, a second between tries; the sysop hears
// when the wait begins and when the folder is back. A SIGTERM meanwhile ends the run as it
// would at any other moment: the commands are safe to stop anywhere.
OutageWaits RealTimeWaits() {
  return OutageWaits{
      [] { return MonotonicMs(); },
      [] { std::this_thread::sleep_for(std::chrono::seconds(1)); },
      [](const FolderOutage& first) { Diagnose(Severity::kWarning, OutageBeganLine(first)); },
      [](const FolderOutage& first, MonoMs outageMs) {
        Diagnose(Severity::kNotice, OutageEndedLine(first, outageMs));
      },
  };
}

int RunNet(ftn::NetCommand command) {
  NoticesOnStandardError(true);  // "the folder is back" goes where the warning went
  SystemClock clock;
  const ftn::NetResult result =
      ftn::RunNetCommand(command, WorkDir("."), clock.Now(), RealTimeWaits());
  for (const std::string& warning : result.warnings) Diagnose(Severity::kWarning, warning);
  if (!result.summary.empty()) std::printf("%s\n", result.summary.c_str());
  if (!result.failure.empty()) Diagnose(Severity::kError, result.failure);
  return result.exitCode;
}

}  // namespace

int RunToss(const UtilCall&) {
  return RunNet(ftn::NetCommand::kToss);
}
int RunScan(const UtilCall&) {
  return RunNet(ftn::NetCommand::kScan);
}

}  // namespace brim
