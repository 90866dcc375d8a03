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

struct Listing {
  std::vector<ListedNode> nodes;  // in the order of the paths asked
  // One line each ("PATH: why"): folders and sockets that failed the checks, which were sent
  // nothing; and doors that did not answer in time, or folders this user cannot read.
  std::vector<std::string> untrusted, unreachable;
};

// Asks every door at paths for its status at once; a door that has not answered within
// limitMs is unreachable. Stale sockets are passed over.
Listing AskDoors(const std::vector<std::string>& paths, int limitMs = 1000);
// The status of the door at path; nullopt when no live door of this protocol answers.
std::optional<ConsoleStatus> AskStatus(const std::string& path, int limitMs = 1000);
// The live doors in the runtime folders; only node's when node is not 0.
Listing LiveNodes(int node = 0);

// The listing as the sysop reads it: a heading and one line a node (UTF-8), or one line that
// says there is none.
std::string ListingText(const std::vector<ListedNode>& nodes);

}  // namespace brim
