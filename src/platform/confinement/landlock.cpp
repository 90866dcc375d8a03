// The Landlock calls, with the layout of their structures and the rights of each ABI written
// out here: the kernel headers a distribution ships may be older than the kernel that runs.

#include "platform/confinement/landlock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace brim {

namespace {

#ifndef SYS_landlock_create_ruleset
#define SYS_landlock_create_ruleset 444
#define SYS_landlock_add_rule 445
#define SYS_landlock_restrict_self 446
#endif

constexpr uint32_t kCreateRulesetVersion = 1u << 0;
constexpr int kRulePathBeneath = 1;

// File system rights, by the ABI that brought them.
constexpr uint64_t kExecute = 1ull << 0;
constexpr uint64_t kWriteFile = 1ull << 1;
constexpr uint64_t kReadFile = 1ull << 2;
constexpr uint64_t kReadDir = 1ull << 3;
constexpr uint64_t kRemoveFile = 1ull << 5;
constexpr uint64_t kMakeReg = 1ull << 8;
constexpr uint64_t kAbi1Rights = (1ull << 13) - 1;  // execute ... make_sym
constexpr uint64_t kRefer = 1ull << 13;             // ABI 2
constexpr uint64_t kTruncate = 1ull << 14;          // ABI 3
constexpr uint64_t kIoctlDev = 1ull << 15;          // ABI 5
// The rights that apply to a file rather than to a folder's entries.
constexpr uint64_t kFileRights = kExecute | kWriteFile | kReadFile | kTruncate | kIoctlDev;

// TCP rights (ABI 4) and scopes (ABI 6).
constexpr uint64_t kBindTcp = 1ull << 0;
constexpr uint64_t kConnectTcp = 1ull << 1;
constexpr uint64_t kScopeAbstractUnixSocket = 1ull << 0;
constexpr uint64_t kScopeSignal = 1ull << 1;

struct RulesetAttr {
  uint64_t handledAccessFs;
  uint64_t handledAccessNet;
  uint64_t scoped;
};

struct __attribute__((packed)) PathBeneathAttr {
  uint64_t allowedAccess;
  int32_t parentFd;
};

uint64_t HandledFs(int abi) {
  uint64_t rights = kAbi1Rights;
  if (abi >= 2) rights |= kRefer;
  if (abi >= 3) rights |= kTruncate;
  if (abi >= 5) rights |= kIoctlDev;
  return rights;
}

uint64_t Rights(Grant grant) {
  switch (grant) {
    case Grant::kReadWrite:
      // Records are appended, cut back after a short write, and replaced by renaming a
      // finished copy over them; an empty file is removed. Nothing is run, linked or made but
      // regular files.
      return kReadFile | kWriteFile | kReadDir | kRemoveFile | kMakeReg | kTruncate;
    case Grant::kRemove:
      return kRemoveFile;
    case Grant::kRead:
      return kReadFile | kReadDir;
  }
  return 0;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Adds one grant; "" when done, else why not.
std::string AddRule(int ruleset, const LandlockPath& entry, uint64_t handled) {
  Fd target(open(entry.path.c_str(), O_PATH | O_CLOEXEC));
  struct stat info {};
  if (target.get() < 0 || fstat(target.get(), &info) != 0) {
    return "cannot open " + entry.path + ": " + std::strerror(errno);
  }
  uint64_t rights = Rights(entry.grant) & handled;
  if (!S_ISDIR(info.st_mode)) rights &= kFileRights;
  PathBeneathAttr rule{rights, target.get()};
  if (syscall(SYS_landlock_add_rule, ruleset, kRulePathBeneath, &rule, 0) != 0) {
    return "cannot grant " + entry.path + ": " + std::strerror(errno);
  }
  return "";
}

}  // namespace

int LandlockAbi(std::string* why) {
  const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, kCreateRulesetVersion);
  if (abi > 0) return static_cast<int>(abi);
  if (why) {
    *why = errno == ENOSYS ? "this kernel has no Landlock (Linux 5.13 or later has it)"
           : errno == EOPNOTSUPP
               ? "Landlock is not enabled at boot (lsm= in the kernel's command line)"
               : std::string("Landlock: ") + std::strerror(errno);
  }
  return 0;
}

LandlockResult RestrictToPaths(const std::vector<LandlockPath>& paths) {
  LandlockResult result;
  const int abi = LandlockAbi(&result.why);
  if (abi == 0) return result;
  // Fields of later ABIs stay zero, which older kernels accept.
  RulesetAttr attr{HandledFs(abi), 0, 0};
  if (abi >= 4) attr.handledAccessNet = kBindTcp | kConnectTcp;
  if (abi >= 6) attr.scoped = kScopeAbstractUnixSocket | kScopeSignal;
  Fd ruleset(static_cast<int>(syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0)));
  if (ruleset.get() < 0) {
    result.why = std::string("cannot make a Landlock ruleset: ") + std::strerror(errno);
    return result;
  }
  for (const LandlockPath& entry : paths) {
    std::string why = AddRule(ruleset.get(), entry, attr.handledAccessFs);
    if (!why.empty() && entry.required) {
      result.why = why;
      return result;
    }
  }
  if (syscall(SYS_landlock_restrict_self, ruleset.get(), 0) != 0) {
    result.why = std::string("cannot apply the Landlock ruleset: ") + std::strerror(errno);
    return result;
  }
  result.applied = true;
  return result;
}

}  // namespace brim
