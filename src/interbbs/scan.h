#pragma once
// brimutil scan: the posts callers saved with the door since the last scan, once each, as
// echomail in one new packet for the uplink.

#include <string>
#include <vector>

#include "interbbs/door_posts.h"
#include "interbbs/net_config.h"
#include "interbbs/packet.h"
#include "platform/clock.h"
#include "shared/files.h"

namespace brim::ftn {

constexpr size_t kPostsPerScan = 1000;  // the rest go with the next scan

struct ScanReport {
  bool first = false;  // the first scan: it marks the log's end and sends nothing
  int oneliners = 0;
  std::string packet;  // the packet's name, when one was written
};

// The packet for the posts, numbered from serial on (the packet's name and each MSGID).
Packet OnelinerPacket(const NetConfig& config, const std::vector<DoorPost>& posts, uint32_t serial,
                      const Moment& now);
// The door's log poster is cut to 24 characters: the store's record of the same post, when the
// board still holds it, has the whole name.
std::string FullPoster(const DoorPost& post, const std::vector<std::string>& storeLines);

ScanReport Scan(const WorkDir& dir, const NetConfig& config, const Moment& now);
std::string ScanSummary(const ScanReport& report);

}  // namespace brim::ftn
