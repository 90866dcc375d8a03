/*
 * Compares two /proc links to the running program, once per process, and reports emulation only
 * when both can be read and differ.
 */
#include "support/emulation.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace brim::test {

namespace {

std::string LinkTarget(const std::string& path) {
  char target[PATH_MAX];
  const ssize_t length = readlink(path.c_str(), target, sizeof target);
  // readlink writes no terminating null, so its length bounds the string; a failure gives an empty
  // one.
  return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

}  // namespace

bool UnderEmulation() {
  static const bool emulated = [] {
    const std::string started = LinkTarget("/proc/self/exe");
    const std::string running =
        LinkTarget("/proc/self/task/" + std::to_string(syscall(SYS_gettid)) + "/exe");
    return !started.empty() && !running.empty() && started != running;
  }();
  return emulated;
}

}  // namespace brim::test
