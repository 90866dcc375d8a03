// The caller log line: one notice in syslog at the end of every visit, whatever ended it, with
// the node, the caller, the line, how it ended and its length, as a BBS's caller log has.

#include <string>

#include "door/door.h"
#include "platform/diagnostics.h"

namespace brim {

std::string Door::CallerName() const {
  if (caller_.FullLastName.empty()) return caller_.FullFirstName;
  return caller_.FullFirstName + " " + caller_.FullLastName;
}

std::string Door::VisitOutcome() const {
  if (trapped_) return "trapped";
  if (exitCode_ == 2) return "refused";
  if (hungUp_) return posted_ ? "posted, then hung up" : "hung up";
  const std::string& end = board_.EndState;
  if (end == "DONE") return "posted";
  if (end == "TIMEOUT") return "timed out: no time left";
  if (end == "INACT") return "timed out: idle";
  if (end == "PAUSE") {
    return NoAnsi() ? "shown the board only: no ANSI" : "shown the board only: access level";
  }
  if (end == "ABORTED" && post_.HitCategory > 0) {
    return "turned down by " + filter_.CategoryNames[post_.HitCategory];
  }
  return posted_ ? "posted" : "declined";
}

void LogVisitEnd(int node, const std::string& outcome, const std::string& caller,
                 const std::string& line, long long seconds) {
  Diagnose(Severity::kNotice, "node " + std::to_string(node) + ": visit ended: " + outcome +
                                  "; caller " + (caller.empty() ? "unknown" : caller) + "; line " +
                                  line + "; " + std::to_string(seconds) + " s");
}

void Door::LogVisit() {
  // A refused visit went LOCAL for want of a drop file, but its caller was on the line named.
  const bool local = IsLocal() && !options_.callerLine;
  LogVisitEnd(caller_.NodeNumber, VisitOutcome(), CallerName(),
              CallerLineName(local, options_.line, caller_.CommType),
              (platform_.Time().Now().mono - visitStart_) / 1000);
}

}  // namespace brim
