#include "platform/confinement/sandbox.h"

#include <sys/prctl.h>

#include <cerrno>
#include <cstring>

#include "platform/confinement/landlock.h"
#include "platform/sanitizer_build.h"
#include "platform/confinement/syscall_filter.h"

namespace brim {

namespace {

std::vector<LandlockPath> PathsOf(const SandboxPlan& plan) {
  std::vector<LandlockPath> paths = {
      {plan.folder, Grant::kReadWrite, true},
      // The free memory figure, read every few seconds for the status bar.
      {"/proc/meminfo", Grant::kRead, false},
      // The time zone: the C library reads it again when TZ changes or the file was replaced.
      {"/etc/localtime", Grant::kRead, false},
      {"/usr/share/zoneinfo", Grant::kRead, false},
  };
  if (!plan.socketFolder.empty()) paths.push_back({plan.socketFolder, Grant::kRemove, true});
  // The leak check of a sanitizer build reads the process's maps and threads at exit.
  if (kSanitizerBuild) paths.push_back({"/proc/self", Grant::kRead, false});
  return paths;
}

}  // namespace

Confinement ConfineProcess(const SandboxPlan& plan) {
  Confinement done;
  // Landlock and seccomp both need it from a process without CAP_SYS_ADMIN.
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
    done.missing.push_back(std::string("the door runs unconfined: cannot set no new privileges: ") +
                           std::strerror(errno));
    return done;
  }
  const LandlockResult landlock = RestrictToPaths(PathsOf(plan));
  if (!landlock.applied) {
    done.missing.push_back("the door's file system is not confined: " + landlock.why);
  }
  const std::string why = InstallSyscallFilter();
  done.syscallFilter = why.empty();
  if (!why.empty()) done.missing.push_back("the door's system calls are not filtered: " + why);
  return done;
}

}  // namespace brim
