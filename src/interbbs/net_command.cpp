/*
 * Runs a toss or a scan and folds its outcome into one NetResult. Each try reads the configuration
 * afresh, does the work and then looks for stale packets; an unusable configuration gives code 2,
 * a FileError code 1. The reports live outside the retried step, so what they gathered before a
 * failure still reaches the warnings.
 */
#include "interbbs/net_command.h"

#include "interbbs/net_config.h"
#include "interbbs/packet_files.h"
#include "interbbs/scan.h"
#include "interbbs/toss.h"

namespace brim::ftn {

NetResult RunNetCommand(NetCommand command, const WorkDir& dir, const Moment& now,
                        const OutageWaits& waits) {
  NetResult result;
  TossReport tossed;
  ScanReport scanned;
  std::vector<std::string> stale;
  try {
    ThroughOutage(
        [&](bool) {
          std::variant<NetConfig, NetConfigError> config = ReadNetConfig(dir.Root());
          if (auto* error = std::get_if<NetConfigError>(&config)) {
            result.exitCode = 2;
            result.failure = error->message;
            return;
          }
          const NetConfig& net = std::get<NetConfig>(config);
          if (command == NetCommand::kToss) {
            Toss(dir, net, now, tossed);
          } else {
            Scan(dir, net, now, scanned);
          }
          // Assigned, not appended, so a repeated try does not list the same packets twice.
          stale = StalePacketWarnings(net.outbound, now.unixSeconds);
        },
        waits);
  } catch (const FileError& failure) {
    result.exitCode = 1;
    result.failure = failure.what();
  }
  result.warnings = std::move(tossed.warnings);  // the packets set aside before a failure too
  result.warnings.insert(result.warnings.end(), stale.begin(), stale.end());
  if (result.exitCode == 0) {
    result.summary = command == NetCommand::kToss ? TossSummary(tossed) : ScanSummary(scanned);
  }
  return result;
}

}  // namespace brim::ftn
