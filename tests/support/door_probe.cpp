/*
 * Builds a door with its caller's line already open; Take flushes first, so pending bytes count,
 * then empties the record.
 */
#include "support/door_probe.h"

namespace brim::test {

RemoteDoor::RemoteDoor() : door(platform, DoorOptions{"", WorkDir(dir.Path())}), probe(door) {
  probe.OpenRemote();
}

std::string RemoteDoor::Take() {
  platform.link.Flush();
  std::string bytes = std::move(platform.link.sent);
  platform.link.sent.clear();
  return bytes;
}

}  // namespace brim::test
