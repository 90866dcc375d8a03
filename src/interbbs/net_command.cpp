#include "interbbs/net_command.h"

#include "interbbs/net_config.h"
#include "interbbs/scan.h"
#include "interbbs/toss.h"

namespace brim::ftn {

NetResult RunNetCommand(NetCommand command, const WorkDir& dir, const Moment& now) {
  NetResult result;
  std::variant<NetConfig, NetConfigError> config;
  try {
    config = ReadNetConfig(dir.Root());
  } catch (const FileError& failure) {
    result.exitCode = 1;
    result.failure = failure.what();
    return result;
  }
  if (auto* error = std::get_if<NetConfigError>(&config)) {
    result.exitCode = 2;
    result.failure = error->message;
    return result;
  }
  const NetConfig& net = std::get<NetConfig>(config);
  try {
    if (command == NetCommand::kToss) {
      TossReport report = Toss(dir, net, now);
      result.summary = TossSummary(report);
      result.warnings = std::move(report.warnings);
    } else {
      result.summary = ScanSummary(Scan(dir, net, now));
    }
  } catch (const FileError& failure) {
    result.exitCode = 1;
    result.failure = failure.what();
  }
  return result;
}

}  // namespace brim::ftn
