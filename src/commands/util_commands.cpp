/*
 * Holds brimutil's commands in a table built on first use and never changed afterwards, so the
 * span and the pointers handed out from it stay good until the program exits.
 */
#include "commands/util_commands.h"

#include <algorithm>

namespace brim {

namespace {

constexpr std::string_view kInterBbs =
    "InterBBS, as set up in BRIMQUIL.NET (for the BBS's events, cron or a timer):";

constexpr std::string_view kWebWall =
    "The board on the BBS's web site (run it when BRIMQUIL.DAT changes):";

const std::vector<UtilCommand>& Table() {
  // The help prints the entries in this order. An empty heading keeps an entry under the heading
  // before it, as scan stays under toss's, so moving an entry can change its group.
  static const std::vector<UtilCommand> table = {
      {"toss",
       {},
       {},
       {},
       "put the oneliners of the packets in the inbound on the board",
       kInterBbs,
       RunToss},
      {"scan", {}, {}, {}, "write the posts saved since the last scan into a packet", "", RunScan},
      {"web",
       {"OUTDIR"},
       {"url"},
       {"--url=BASE"},
       "the board as a web page and two feeds in OUTDIR (served at BASE)",
       kWebWall,
       RunWeb},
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
