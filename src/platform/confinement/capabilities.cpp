// The capability sets through capget and capset (version 3: two words of 32 bits each) and the
// bounding set through prctl, so that no libcap is needed.

#include "platform/confinement/capabilities.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace brim {

namespace {

// Capabilities beyond the last the kernel knows are refused by PR_CAPBSET_READ (EINVAL); 64 is
// more than any kernel has.
constexpr int kMostCapabilities = 64;

struct Sets {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
};

bool Get(Sets& sets) {
  return syscall(SYS_capget, &sets.header, sets.data) == 0;
}

bool AnyHeld(const Sets& sets) {
  for (const auto& word : sets.data) {
    if (word.effective != 0 || word.permitted != 0 || word.inheritable != 0) return true;
  }
  return false;
}

std::string Failed(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// Takes CAP_SETPCAP into the effective set, where the permitted set has it.
bool RaiseSetPcap(Sets& sets) {
  auto& word = sets.data[CAP_TO_INDEX(CAP_SETPCAP)];
  if (!(word.permitted & CAP_TO_MASK(CAP_SETPCAP))) return false;
  word.effective |= CAP_TO_MASK(CAP_SETPCAP);
  return syscall(SYS_capset, &sets.header, sets.data) == 0;
}

std::string EmptyBoundingSet() {
  for (int cap = 0; cap < kMostCapabilities; ++cap) {
    const int held = prctl(PR_CAPBSET_READ, cap, 0, 0, 0);
    if (held < 0) break;  // past the kernel's last capability
    if (held == 1 && prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) {
      return Failed("cannot empty the bounding set");
    }
  }
  return "";
}

}  // namespace

CapabilityDrop DropCapabilities() {
  CapabilityDrop drop;
  Sets sets;
  if (!Get(sets)) {
    drop.why = Failed("cannot read the door's capabilities");
    return drop;
  }
  drop.hadAny = AnyHeld(sets);
  if (!drop.hadAny) return drop;
  if (RaiseSetPcap(sets)) {
    drop.why = EmptyBoundingSet();
  } else {
    drop.why = "the bounding set stays: the door does not hold CAP_SETPCAP";
  }
  // Kernels before 4.3 have no ambient set.
  if (prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0 && errno != EINVAL &&
      drop.why.empty()) {
    drop.why = Failed("cannot empty the ambient set");
  }
  Sets none;
  if (syscall(SYS_capset, &none.header, none.data) != 0) {
    drop.why = Failed("cannot give up the capabilities");
  }
  return drop;
}

}  // namespace brim
