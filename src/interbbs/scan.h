#pragma once
// brimutil scan: the posts callers saved with the door since the last scan, once each, as
// echomail in one new packet for the uplink.

#include <string>
#include <vector>

#include "interbbs/door_posts.h"
#include "interbbs/net_config.h"
#include "interbbs/packet.h"
#include "shared/files.h"
#include "shared/moment.h"

namespace brim::ftn {

constexpr size_t kPostsPerScan = 1000;  // the rest go with the next scan

struct ScanReport {
  bool first = false;  // the first scan: it marks the log's end and sends nothing
  int oneliners = 0;
  // The names of the packets given to the outbound: the new one, and one a scan that was
  // stopped before it named it had staged.
  std::vector<std::string> packets;
  bool receiveOnly = false;  // "direction = receive": nothing is sent
};

// The packet for the posts, numbered from serial on (the packet's name and each MSGID).
Packet OnelinerPacket(const NetConfig& config, const std::vector<DoorPost>& posts, uint32_t serial,
                      const Moment& now);
// The door's log poster is cut to 24 characters: the store's record of the same post, when the
// board still holds it, has the whole name.
std::string FullPoster(const DoorPost& post, const std::vector<std::string>& storeLines);

// Adds to report what it did. Stopped at any step (killed, or its folder out of reach) and run
// again, it sends every post once; a run tried again with the same report counts each once.
void Scan(const WorkDir& dir, const NetConfig& config, const Moment& now, ScanReport& report);
inline ScanReport Scan(const WorkDir& dir, const NetConfig& config, const Moment& now) {
  ScanReport report;
  Scan(dir, config, now, report);
  return report;
}
std::string ScanSummary(const ScanReport& report);
// Removes what a scan killed while writing its packet left in the outbound (a temporary file
// held by no live process); each scan does it first, and so does each toss, idle or not.
void ClearKilledScans(const WorkDir& dir, const std::filesystem::path& outbound);

}  // namespace brim::ftn
