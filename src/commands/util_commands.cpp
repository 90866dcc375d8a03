#include "commands/util_commands.h"

#include <algorithm>

namespace brim {

namespace {

constexpr std::string_view kInterBbs =
    "InterBBS, as set up in BRIMQUIL.NET (for the BBS's events, cron or a timer):";

const std::vector<UtilCommand>& Table() {
  static const std::vector<UtilCommand> table = {
      {"toss",
       {},
       {},
       {},
       "put the oneliners of the packets in the inbound on the board",
       kInterBbs,
       RunToss},
      {"scan", {}, {}, {}, "write the posts saved since the last scan into a packet", "", RunScan},
  };
  return table;
}

}  // namespace

std::span<const UtilCommand> UtilCommands() {
  return Table();
}

const UtilCommand* FindUtilCommand(std::string_view name) {
  const auto& table = Table();
  const auto found = std::find_if(table.begin(), table.end(),
                                  [name](const UtilCommand& c) { return c.name == name; });
  return found == table.end() ? nullptr : &*found;
}

}  // namespace brim
