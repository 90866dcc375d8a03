#pragma once
// What a running process has used so far, read from /proc: its CPU time in nanoseconds and how
// often it went to sleep of its own accord. -1 where /proc cannot be read.

#include <sys/types.h>

#include <fstream>
#include <string>

namespace brim::bench {

struct Usage {
  long long cpuNs = -1;
  long long sleeps = -1;
};

inline Usage ReadUsage(pid_t pid) {
  Usage usage;
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  schedstat >> usage.cpuNs;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) usage.sleeps = std::stoll(line.substr(24));
  }
  return usage;
}

}  // namespace brim::bench
