#pragma once
// The system calls a running door makes, for the filter (syscall_filter.h): one table for each
// machine a filter is built for (x86-64, arm64, 32-bit arm), with what becomes of each call.

#include <cstdint>
#include <vector>

namespace brim {

enum class Verdict : uint8_t {
  kAllow,
  kKill,         // ends the process at once (SIGSYS): what only an intruder would call
  kUnixOnly,     // allowed when its first argument is AF_UNIX (socket): no network of its own
  kConsoleOnly,  // allowed on the console socket's listener alone (accept, accept4)
  kRefuse,       // fails with EPERM and is named, as any call missing from the table
};

struct SyscallRule {
  long number;
  Verdict verdict;
};

struct SyscallTable {
  uint32_t arch = 0;               // AUDIT_ARCH_*; 0 on a machine without a table
  const char* archName = "";       // for the line that names a refused call
  std::vector<SyscallRule> rules;  // sorted by number, each number once
};

// This machine's table; a sanitizer build also allows what its leak check and reports need.
const SyscallTable& ThisMachinesTable();

}  // namespace brim
