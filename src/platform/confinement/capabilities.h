#pragma once
// Root's powers given up: a door that a BBS started as root (Synchronet and WWIV often run so)
// keeps no capability once start-up is through, so an intruder in it cannot set the clock,
// open raw sockets, read any file or load a module, whatever Landlock and the filter allow.

#include <string>

namespace brim {

struct CapabilityDrop {
  bool hadAny = false;  // the process had a capability in its effective or permitted set
  std::string why;      // "" when none is left, else what stays and why
};

// Empties the bounding, ambient, inheritable, permitted and effective sets, in that order (the
// bounding set needs CAP_SETPCAP, which goes last). A process without capabilities has
// nothing to give up; its bounding set is left as it is (no new privileges keeps it unused).
CapabilityDrop DropCapabilities();

}  // namespace brim
