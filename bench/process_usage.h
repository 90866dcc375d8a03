#pragma once
// What a running process has used so far, read from /proc: its CPU time in nanoseconds, how
// often it went to sleep of its own accord, its page faults and its read calls (read, pread,
// readv: the kernel's count, which recv does not raise). -1 where /proc cannot be read.

#include <sys/types.h>

#include <fstream>
#include <sstream>
#include <string>

namespace brim::bench {

struct Usage {
  long long cpuNs = -1;
  long long sleeps = -1;
  long long faults = -1;
  long long reads = -1;
};

inline Usage ReadUsage(pid_t pid) {
  Usage usage;
  const std::string proc = "/proc/" + std::to_string(pid);
  std::ifstream schedstat(proc + "/schedstat");
  schedstat >> usage.cpuNs;
  std::ifstream status(proc + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) usage.sleeps = std::stoll(line.substr(24));
  }
  // The minor faults are the tenth field of stat; the name before them ends at the last ')'.
  std::ifstream stat(proc + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  if (size_t end = text.rfind(')'); end != std::string::npos) {
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    for (int i = 3; i <= 10 && fields >> field; ++i) {
      if (i == 10) usage.faults = std::stoll(field);
    }
  }
  std::ifstream io(proc + "/io");
  while (std::getline(io, line)) {
    if (line.rfind("syscr:", 0) == 0) usage.reads = std::stoll(line.substr(6));
  }
  return usage;
}

}  // namespace brim::bench
