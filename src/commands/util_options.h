#pragma once
// brimutil's command line: it runs without arguments; --help (-h) and --version print and end;
// "toss" and "scan" carry the board's InterBBS mail and end. Pure: the program's main acts on
// the result.

#include <string>
#include <vector>

namespace brim {

struct UtilCommand {
  enum class Action {
    kRun,
    kToss,     // brimutil toss: the waiting packets onto the board
    kScan,     // brimutil scan: the board's new posts into a packet
    kHelp,     // print UtilUsageText() on standard output, exit 0
    kVersion,  // print UtilVersionText() on standard output, exit 0
    kError,    // print "brimutil: " + error on standard error, exit 2
  };
  Action action = Action::kRun;
  std::string error;  // one line, for kError
};

// args excludes the program's name.
UtilCommand ParseUtilCommand(const std::vector<std::string>& args);

std::string UtilUsageText();
std::string UtilVersionText();

}  // namespace brim
