/*
 * Turns the argument list into one WatchOptions value and supplies the help and version texts.
 * ParseWatchOptions reads from left to right and returns at the first help, version or faulty
 * argument; otherwise a single target sets the action to attach and fills one of node, pid or
 * path. Errors come back as a value built by Fail, not as exceptions.
 */
#include "watch/watch_options.h"

#include <cctype>
#include <string_view>

#include "platform/console/console_protocol.h"
#include "shared/program_version.h"

namespace brim {

namespace {

WatchOptions Fail(std::string why) {
  // The message may quote an argument, whose control characters would otherwise act on the
  // terminal that shows it.
  for (char& ch : why) {
    if (static_cast<unsigned char>(ch) < 32 || ch == 127) ch = '?';
  }
  // A fresh value, so a target parsed before the error does not reach the caller.
  WatchOptions options;
  options.action = WatchOptions::Action::kError;
  options.error = std::move(why);
  return options;
}

bool AllDigits(std::string_view text, size_t most = 5) {
  // The length limit keeps std::stoi within int: nine digits reach at most 999999999, below
  // 2147483647. An empty text is refused because std::stoi would throw on it.
  if (text.empty() || text.size() > most) return false;
  for (char ch : text) {
    if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
  }
  return true;
}

}  // namespace

WatchOptions ParseWatchOptions(const std::vector<std::string>& args) {
  WatchOptions options;
  bool targetSeen = false;
  for (const std::string& arg : args) {
    // Order decides: "5 --help" gives the help, but "5 6 --help" has already failed at the 6.
    if (arg == "--help" || arg == "-h") {
      options.action = WatchOptions::Action::kHelp;
      return options;
    }
    if (arg == "--version") {
      options.action = WatchOptions::Action::kVersion;
      return options;
    }
    if (arg.starts_with("-") && !arg.starts_with("--pid=")) {
      return Fail("unknown option " + arg + " (see --help)");
    }
    if (targetSeen) return Fail("give one node, one pid or one socket path");
    targetSeen = true;
    options.action = WatchOptions::Action::kAttach;
    if (arg.starts_with("--pid=")) {
      const std::string_view pid = std::string_view(arg).substr(6);
      // The digit test must come first, as it guards std::stoi; the comparison then turns down
      // "--pid=0".
      if (!AllDigits(pid, 9) || std::stoi(std::string(pid)) < 1) {
        return Fail("a pid is a number: " + arg);
      }
      options.pid = std::stoi(std::string(pid));
    } else if (AllDigits(arg)) {
      options.node = std::stoi(arg);
      // Five digits can still be too many: 70000 gets this error, while 123456 is no node number
      // to AllDigits and falls through to the path test.
      if (options.node < 1 || options.node > 65535) {
        return Fail("a node number is 1 to 65535");
      }
    } else if (arg.find('/') != std::string::npos || arg.ends_with(".sock")) {
      options.path = arg;
    } else {
      return Fail("not a node number or a socket path: " + arg);
    }
  }
  // Without arguments the loop never runs and the default action, kList, stands.
  return options;
}

std::string WatchUsageText() {
  return "Usage: brimwatch [NODE | --pid=PID | PATH]\n"
         "The sysop's console of a Brimquill door that runs without a terminal.\n"
         "\n"
         "  brimwatch              list the live nodes: node, pid, caller, line, caller's\n"
         "                         address, what the door is doing, seconds left, socket\n"
         "  brimwatch NODE         attach to the door on that node\n"
         "  --pid=PID              attach to the door of that process\n"
         "  brimwatch PATH         attach to the door's console socket at PATH\n"
         "  --help                 show this help and exit\n"
         "  --version              show the version and exit\n"
         "\n"
         "Attached, the door's screen is drawn here and every key goes to the door as a\n"
         "sysop key; Ctrl-] detaches. Sockets are node<N>.sock in $BRIMQUIL_RUNTIME_DIR,\n"
         "else /run/brimquil and /tmp/brimquil-<uid> (for root, every user's). A door is\n"
         "sent nothing unless its folder and the user listening are yours or root's.\n";
}

std::string WatchVersionLine() {
  return ProgramVersion("brimwatch", "console protocol " + std::to_string(console::kVersion));
}

}  // namespace brim
