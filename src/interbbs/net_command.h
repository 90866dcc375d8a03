#pragma once
// brimutil's two InterBBS commands as a result the program's main prints: the summary for
// standard output, the set-aside packets and the failure for standard error and syslog.

#include <string>
#include <vector>

#include "shared/files.h"
#include "shared/moment.h"
#include "shared/outage.h"

namespace brim::ftn {

enum class NetCommand { kToss, kScan };

struct NetResult {
  int exitCode = 0;                   // 0 done, 1 a failure, 2 BRIMQUIL.NET cannot be used
  std::string summary;                // standard output
  std::vector<std::string> warnings;  // done all the same
  std::string failure;                // why it stopped
};

// Runs the command. While the door's folder or a packet folder is out of reach, the whole run
// is tried again from its start through waits, as a run killed there and started again would
// be, for up to 30 s from the first outage.
NetResult RunNetCommand(NetCommand command, const WorkDir& dir, const Moment& now,
                        const OutageWaits& waits);

}  // namespace brim::ftn
