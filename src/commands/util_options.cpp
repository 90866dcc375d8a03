#include "utilities/command_line.h"

#include "shared/program_version.h"
#include "utilities/utilities.h"

namespace brim {

namespace {

// What was typed, with control characters shown as "?" so the message stays one line.
std::string Shown(std::string text) {
  for (char& ch : text) {
    if (static_cast<unsigned char>(ch) < 32 || ch == 127) ch = '?';
  }
  return text;
}

}  // namespace

UtilCommand ParseUtilCommand(const std::vector<std::string>& args) {
  UtilCommand command;
  bool help = false, version = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (i == 0 && (arg == "toss" || arg == "scan")) {
      command.action = arg == "toss" ? UtilCommand::Action::kToss : UtilCommand::Action::kScan;
    } else if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else {
      command.action = UtilCommand::Action::kError;
      command.error = arg.starts_with("-") ? "unknown option " + Shown(arg) + " (see --help)"
                                           : "unexpected argument " + Shown(arg) + " (see --help)";
      return command;
    }
  }
  if (help) {
    command.action = UtilCommand::Action::kHelp;
  } else if (version) {
    command.action = UtilCommand::Action::kVersion;
  }
  return command;
}

std::string UtilUsageText() {
  return "Usage: brimutil [OPTION]\n"
         "       brimutil toss | scan\n"
         "The sysop's utilities for the Brimquill door: the settings (BRIMQUIL.CFG), the\n"
         "AutoMessages (BRIMQUIL.DAT) and a viewer of the door's log, turned-down posts and\n"
         "filter words. Run it at a terminal of at least 80 x 25, in the door's folder.\n"
         "\n"
         "InterBBS, as set up in BRIMQUIL.NET (for the BBS's events, cron or a timer):\n"
         "  toss        put the oneliners of the packets in the inbound on the board\n"
         "  scan        write the posts saved since the last scan into a packet\n"
         "\n"
         "  -h, --help  show this help and exit\n"
         "  --version   show the version and exit\n";
}

std::string UtilVersionText() {
  return ProgramVersion("brimutil", std::string(Utilities::kTitle) + " v" + Utilities::kVersion);
}

}  // namespace brim
