// The door, as a BBS starts it once for each caller: brimquil [options] [switches...]

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "door/door.h"
#include "door/startup/command_options.h"
#include "platform/caller_line/device_link.h"
#include "platform/caller_line/drop_file_link.h"
#include "platform/caller_line/socket_link.h"
#include "platform/caller_line/stdio_link.h"
#include "platform/caller_line/utf8_link.h"
#include "platform/diagnostics.h"
#include "platform/linux_platform.h"

namespace {

using Transport = brim::CommandOptions::Transport;

// The sysop's console: standard input and output when they are a terminal; otherwise they may
// belong to the caller, and the console is the process's own terminal, if it has one.
std::string SysopConsole() {
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) ? "" : "/dev/tty";
}

int Refuse(const std::string& why) {
  brim::Diagnose(brim::Severity::kError, why);
  return 2;
}

void SayWaiting(const std::string& where) {
  std::fprintf(stderr, "brimquil: waiting for a telnet caller on %s\n", where.c_str());
}

// The caller's line the options name, with the console that goes with it; nullptr and an exit
// code when the door must not start.
struct Line {
  std::unique_ptr<brim::CallerLink> link;
  std::string console = SysopConsole();
  int exitCode = 0;
};

Line MakeLine(const brim::CommandOptions& command) {
  Line line;
  switch (command.transport) {
    case Transport::kDropFile:
      line.link = brim::MakeDropFileLink(command.telnet);
      break;
    case Transport::kDevice: {
      struct stat info {};
      if (stat(command.device.c_str(), &info) != 0) {
        line.exitCode = Refuse(command.device + ": " + std::strerror(errno));
      } else if (!S_ISCHR(info.st_mode)) {
        line.exitCode = Refuse(command.device + " is not a serial device");
      } else {
        line.link = brim::MakeDeviceLink(command.device);
      }
      break;
    }
    case Transport::kStdio:
      // A BBS that runs the door in a pty gives it the same terminal on standard error.
      brim::SetStandardErrorIsCaller(brim::SameOpenFile(STDERR_FILENO, STDIN_FILENO) ||
                                     brim::SameOpenFile(STDERR_FILENO, STDOUT_FILENO));
      line.link = brim::MakeStdioLink();
      line.console = brim::StdioConsole();
      break;
    case Transport::kSocket:
      if (auto why = brim::CheckCallerSocket(command.socketFd)) {
        line.exitCode = Refuse("--comm=socket:" + std::to_string(command.socketFd) + ": " + *why);
      } else {
        // inetd hands the connection over on descriptors 0, 1 and 2.
        brim::SetStandardErrorIsCaller(brim::SameOpenFile(STDERR_FILENO, command.socketFd));
        line.link = brim::MakeSocketLink(command.socketFd, command.telnet, false);
      }
      break;
    case Transport::kListen: {
      brim::Accepted caller =
          brim::AcceptOneCaller(command.listenAddress, command.listenPort, SayWaiting);
      if (caller.stopped) {
        std::fprintf(stderr, "brimquil: stopped while waiting for a caller\n");
      } else if (caller.fd < 0) {
        line.exitCode = Refuse("--listen: " + caller.error);
      } else {
        line.link = brim::MakeSocketLink(caller.fd, command.telnet, true);
      }
      break;
    }
  }
  return line;
}

// What the listing of live nodes calls the caller's line.
std::string LineName(const brim::CommandOptions& command) {
  switch (command.transport) {
    case Transport::kStdio:
      return "stdio";
    case Transport::kSocket:
    case Transport::kListen:
      return command.telnet ? "telnet" : "socket";
    case Transport::kDevice:
      return "device";
    default:
      return "";  // the drop file's line, as the door learns it
  }
}

int RunDoor(const brim::CommandOptions& command) {
  Line line = MakeLine(command);
  if (!line.link) return line.exitCode;
  if (command.utf8) {
    line.link = std::make_unique<brim::Utf8CallerLink>(
        std::move(line.link),
        command.utf8Auto ? brim::Utf8CallerLink::Mode::kAsk : brim::Utf8CallerLink::Mode::kAlways);
  }
  brim::LinuxPlatformOptions options;
  options.console = line.console;
  options.sound = command.sound;
  options.consoleSocket = command.consoleSocket;
  options.confineTo = ".";  // the door works in its current folder, as below
  auto platform = brim::MakeLinuxPlatform(options);
  if (!platform->ConsoleTrouble().empty()) {
    brim::Diagnose(
        brim::Severity::kWarning,
        "the console runs headless (brimwatch attaches to it): " + platform->ConsoleTrouble());
  }
  platform->SetLink(std::move(line.link));
  const bool callerLine = command.transport != Transport::kDropFile;
  brim::DoorOptions doorOptions{command.commandTail, brim::WorkDir("."), command.dropFilePath,
                                command.node, callerLine};
  doorOptions.line = LineName(command);
  brim::Door door(*platform, doorOptions);
  return door.Run();
}

}  // namespace

int main(int argc, char** argv) {
  brim::OpenDiagnostics("brimquil");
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
