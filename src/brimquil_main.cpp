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
#include "door/startup/door_options.h"
#include "platform/caller_line/device_link.h"
#include "platform/caller_line/drop_file_link.h"
#include "platform/caller_line/socket_link.h"
#include "platform/caller_line/stdio_link.h"
#include "platform/caller_line/utf8_link.h"
#include "platform/diagnostics.h"
#include "platform/linux_platform.h"

namespace {

using Transport = brim::DoorCommandLine::Transport;

// The sysop's console: standard input and output when they are a terminal; otherwise they may
// belong to the caller, and the console is the process's own terminal, if it has one.
std::string SysopConsole() {
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) ? "" : "/dev/tty";
}

// What the listing of live nodes calls the caller's line.
std::string LineName(const brim::DoorCommandLine& command) {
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

// A caller's line the door cannot use: the visit is refused before it began. Where no caller
// came (an address to listen on that does not bind), there was no visit to log.
int Refuse(const brim::DoorCommandLine& command, const std::string& why, bool callerCame = true) {
  brim::Diagnose(brim::Severity::kError, why);
  if (callerCame) {
    brim::LogVisitEnd(command.node > 0 ? command.node : 1, "refused", "", LineName(command), 0);
  }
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

// A connection the door accepted has not been negotiated on; a handed socket has, unless the
// command line says the door is its telnet server.
brim::TelnetRole TelnetRoleOf(const brim::DoorCommandLine& command) {
  if (!command.telnet) return brim::TelnetRole::kNone;
  const bool serves = command.telnetServer || command.transport == Transport::kListen;
  return serves ? brim::TelnetRole::kServes : brim::TelnetRole::kAnswers;
}

Line MakeLine(const brim::DoorCommandLine& command) {
  Line line;
  switch (command.transport) {
    case Transport::kDropFile:
      line.link = brim::MakeDropFileLink(TelnetRoleOf(command));
      break;
    case Transport::kDevice: {
      struct stat info {};
      if (stat(command.device.c_str(), &info) != 0) {
        line.exitCode = Refuse(command, command.device + ": " + std::strerror(errno));
      } else if (!S_ISCHR(info.st_mode)) {
        line.exitCode = Refuse(command, command.device + " is not a serial device");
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
        line.exitCode =
            Refuse(command, "--comm=socket:" + std::to_string(command.socketFd) + ": " + *why);
      } else {
        // inetd hands the connection over on descriptors 0, 1 and 2.
        brim::SetStandardErrorIsCaller(brim::SameOpenFile(STDERR_FILENO, command.socketFd));
        line.link = brim::MakeSocketLink(command.socketFd, TelnetRoleOf(command), false);
      }
      break;
    case Transport::kListen: {
      brim::Accepted caller =
          brim::AcceptOneCaller(command.listenAddress, command.listenPort, SayWaiting);
      if (caller.stopped) {
        std::fprintf(stderr, "brimquil: stopped while waiting for a caller\n");
      } else if (caller.fd < 0) {
        line.exitCode = Refuse(command, "--listen: " + caller.error, false);
      } else {
        line.link = brim::MakeSocketLink(caller.fd, TelnetRoleOf(command), true);
      }
      break;
    }
  }
  return line;
}

int RunDoor(const brim::DoorCommandLine& command) {
  Line line = MakeLine(command);
  if (!line.link) return line.exitCode;
  // Every line is wrapped: a PC line still takes a letter typed in UTF-8 as its plain letter.
  using Mode = brim::Utf8CallerLink::Mode;
  const Mode mode = !command.utf8 ? Mode::kPc : command.utf8Auto ? Mode::kAsk : Mode::kAlways;
  line.link = std::make_unique<brim::Utf8CallerLink>(std::move(line.link), mode);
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
  const brim::DoorCommandLine command =
      brim::ParseDoorOptions(std::vector<std::string>(argv + 1, argv + argc));
  switch (command.action) {
    case brim::DoorCommandLine::Action::kHelp:
      std::fputs(brim::DoorUsageText().c_str(), stdout);
      return 0;
    case brim::DoorCommandLine::Action::kVersion:
      std::fputs(brim::DoorVersionLine().c_str(), stdout);
      return 0;
    case brim::DoorCommandLine::Action::kError:
      std::fprintf(stderr, "brimquil: %s\n", command.error.c_str());
      return 2;
    case brim::DoorCommandLine::Action::kRun:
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
