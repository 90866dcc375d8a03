#pragma once
// brimutil's command line: it runs without arguments; --help (-h) and --version print and end;
// a command's name first (util_commands.h: "toss", "scan", ...), with its own operands and
// options, runs that command and ends. Pure: the program's main acts on the result.

#include <string>
#include <vector>

#include "commands/util_commands.h"

namespace brim {

struct UtilOptions {
  enum class Action {
    kRun,      // the screens
    kCommand,  // run command with call
    kHelp,     // print UtilUsageText() on standard output, exit 0
    kVersion,  // print UtilVersionLine() on standard output, exit 0
    kError,    // print "brimutil: " + error on standard error, exit 2
  };
  Action action = Action::kRun;
  const UtilCommand* command = nullptr;  // for kCommand
  UtilCall call;
  std::string error;  // one line, for kError
};

// args excludes the program's name.
UtilOptions ParseUtilOptions(const std::vector<std::string>& args);

std::string UtilUsageText();
std::string UtilVersionLine();

}  // namespace brim
