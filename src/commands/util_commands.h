#pragma once
// brimutil's commands that need no terminal ("brimutil toss", "brimutil scan", ...): one table,
// one entry per command, each command's work in a file of its own. The options parser takes
// their names and arguments from the table, the help lists them from it, and the program's main
// runs the one that was named.

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brim {

// The arguments a command was given after its name.
struct UtilCall {
  std::vector<std::string> operands;
  std::map<std::string, std::string, std::less<>> options;  // "--name=value", by name
};

struct UtilCommand {
  std::string_view name;
  // The operands it takes, in order, as the help names them ("OUTDIR"); all are required.
  std::vector<std::string_view> operands;
  // Its options, each written --name=VALUE ("url"), as the help shows them ("--url=BASE").
  std::vector<std::string_view> options, optionsShown;
  std::string_view summary;  // one line for the help
  std::string_view heading;  // a heading in the help above this command and the ones after it
  // Does the work; its exit code is the program's.
  int (*run)(const UtilCall& call);
};

std::span<const UtilCommand> UtilCommands();
// nullptr when no command has that name.
const UtilCommand* FindUtilCommand(std::string_view name);

// The commands' entries (in their files).
int RunToss(const UtilCall& call);
int RunScan(const UtilCall& call);
int RunWeb(const UtilCall& call);

}  // namespace brim
