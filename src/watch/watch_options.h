#pragma once
// brimwatch's command line: nothing (list the live nodes), a node number, --pid=PID or a
// socket path (attach), --help, --version. Pure.

#include <string>
#include <vector>

namespace brim {

struct WatchOptions {
  enum class Action { kList, kAttach, kHelp, kVersion, kError };
  Action action = Action::kList;
  int node = 0;      // kAttach by node number
  int pid = 0;       // kAttach by the door's process
  std::string path;  // kAttach by socket path
  std::string error;
};

// args excludes the program's name.
WatchOptions ParseWatchOptions(const std::vector<std::string>& args);

std::string WatchUsageText();
std::string WatchVersionLine();

}  // namespace brim
