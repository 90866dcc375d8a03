#include "platform/console/install_prefix.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/auxv.h>
#include <unistd.h>

namespace brim {

namespace {

// The program's own path, absolute and without links; "" when it cannot be had.
std::string ProgramPath() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length > 0) return std::string(path, static_cast<size_t>(length));
  // The kernel keeps the path execve was given; it is relative to the folder the program
  // started in, which the programs do not leave before their console opens.
  const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (started == nullptr || realpath(started, path) == nullptr) return {};
  return path;
}

std::string Parent(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string Below(const std::string& prefix, const char* folder) {
  if (prefix.empty()) return {};
  return (prefix == "/" ? std::string() : prefix) + folder;
}

}  // namespace

std::string InstallPrefix() {
  const std::string program = ProgramPath();
  if (program.empty()) return {};
  return Parent(Parent(program));
}

std::string BundledTerminfo(const std::string& prefix) {
  return Below(prefix, "/share/terminfo");
}

std::string BundledLocales(const std::string& prefix) {
  return Below(prefix, "/lib/locale");
}

}  // namespace brim
