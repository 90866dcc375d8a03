#include "platform/confinement/sandbox.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/confinement/capabilities.h"
#include "platform/confinement/landlock.h"
#include "platform/confinement/syscall_filter.h"
#include "platform/sanitizer_build.h"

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

// A door that ran as root may have reached its folder through root's powers alone (a folder
// of the sysop's own user); without them its saves would fail, so the sysop hears it now.
std::string FolderWithoutPowers(const std::string& folder) {
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return "";
  return "the door gave up root's powers and cannot write its folder " + folder + ": " +
         std::strerror(errno) + "; run it as the folder's owner (docs/sysop.md)";
}

}  // namespace

Confinement ConfineProcess(const SandboxPlan& plan) {
  Confinement done;
  // First, while the process may still change its sets: the bounding set needs CAP_SETPCAP.
  const CapabilityDrop powers = DropCapabilities();
  if (!powers.why.empty()) done.missing.push_back("the door keeps root's powers: " + powers.why);
  if (powers.hadAny && powers.why.empty()) {
    if (std::string why = FolderWithoutPowers(plan.folder); !why.empty()) {
      done.warnings.push_back(why);
    }
  }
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
  const FilterResult filter = InstallSyscallFilter(
      {plan.consoleListener, "brimquil", plan.syslogSocket, plan.standardErrorIsCaller});
  done.syscallFilter = filter.why.empty();
  if (!filter.why.empty()) {
    done.missing.push_back("the door's system calls are not filtered: " + filter.why);
  }
  if (!filter.note.empty()) done.notes.push_back(filter.note);
  return done;
}

}  // namespace brim
