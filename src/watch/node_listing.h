#pragma once
// The listing of live nodes: each door's status record, asked for over its console socket.

#include <optional>
#include <string>
#include <vector>

#include "platform/console/console_status.h"

namespace brim {

struct ListedNode {
  std::string path;
  ConsoleStatus status;
};

// Asks the door at path for its status; nullopt when no live door of this protocol answers
// within limitMs.
std::optional<ConsoleStatus> AskStatus(const std::string& path, int limitMs = 1000);
// The live doors among the runtime folders' sockets.
std::vector<ListedNode> LiveNodes();
// The listing as the sysop reads it: a heading and one line a node (UTF-8), or one line that
// says there is none.
std::string ListingText(const std::vector<ListedNode>& nodes);

}  // namespace brim
