// The door, as a BBS starts it once for each caller: brimquil [options] [switches...]

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "door/door.h"
#include "door/startup/command_options.h"
#include "platform/linux_platform.h"

namespace {

// The sysop's console: standard input and output when they are a terminal; otherwise they may
// belong to the caller, and the console is the process's own terminal, if it has one.
std::string SysopConsole() {
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) ? "" : "/dev/tty";
}

int RunDoor(const brim::CommandOptions& command) {
  if (command.transport != brim::CommandOptions::Transport::kDropFile) {
    std::fprintf(stderr, "brimquil: this build reaches callers through the drop file only\n");
    return 2;
  }
  brim::LinuxPlatformOptions options;
  options.console = SysopConsole();
  options.sound = command.sound;
  auto platform = brim::MakeLinuxPlatform(options);
  brim::Door door(*platform,
                  brim::DoorOptions{command.commandTail, brim::WorkDir("."), command.dropFilePath});
  return door.Run();
}

}  // namespace

int main(int argc, char** argv) {
  const brim::CommandOptions command =
      brim::ParseCommandOptions(std::vector<std::string>(argv + 1, argv + argc));
  switch (command.action) {
    case brim::CommandOptions::Action::kHelp:
      std::fputs(brim::UsageText().c_str(), stdout);
      return 0;
    case brim::CommandOptions::Action::kVersion:
      std::fputs(brim::VersionLine().c_str(), stdout);
      return 0;
    case brim::CommandOptions::Action::kError:
      std::fprintf(stderr, "brimquil: %s\n", command.error.c_str());
      return 2;
    case brim::CommandOptions::Action::kRun:
      break;
  }
  try {
    return RunDoor(command);
  } catch (const std::exception& error) {
    // The platform is gone by now, so the terminal is the sysop's again.
    std::fprintf(stderr, "brimquil: %s\n", error.what());
    return 1;
  }
}
