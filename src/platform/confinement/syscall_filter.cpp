// The filter is a BPF program: the machine is checked first (a call from another system call
// table ends the process), then the call's number is found in a search tree over the table,
// whose leaves hold each number's verdict; a number the tree does not hold is trapped.

#include "platform/confinement/syscall_filter.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/confinement/refused_calls.h"
#include "platform/confinement/syscall_table.h"
#include "platform/sanitizer_build.h"

namespace brim {

namespace {

using Program = std::vector<sock_filter>;

constexpr uint32_t kAllow = SECCOMP_RET_ALLOW;
constexpr uint32_t kKill = SECCOMP_RET_KILL_PROCESS;
constexpr uint32_t kTrap = SECCOMP_RET_TRAP;
// A sanitizer build lets what is not on the table through: its leak check runs a thread of
// its own with calls a door never makes. The verdicts of the table still hold.
constexpr uint32_t kUnlisted = kSanitizerBuild ? kAllow : kTrap;

sock_filter Statement(uint16_t code, uint32_t k) {
  return sock_filter{code, 0, 0, k};
}

sock_filter Return(uint32_t action) {
  return Statement(BPF_RET | BPF_K, action);
}

// The low word of the call's first argument (every machine here is little-endian); the
// kernel reads an int from it for a socket's family and a descriptor alike.
sock_filter LoadFirstArgument() {
  return Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0]));
}

// Allowed when the first argument is value, else trapped.
Program AllowWhenFirstArgumentIs(uint32_t value) {
  return {LoadFirstArgument(), sock_filter{BPF_JMP | BPF_JEQ | BPF_K, 0, 1, value}, Return(kAllow),
          Return(kTrap)};
}

Program VerdictCode(Verdict verdict, const FilterPlan& plan) {
  switch (verdict) {
    case Verdict::kAllow:
      return {Return(kAllow)};
    case Verdict::kKill:
      return {Return(kKill)};
    case Verdict::kUnixOnly:
      return AllowWhenFirstArgumentIs(AF_UNIX);
    case Verdict::kConsoleOnly:
      if (plan.consoleListener < 0) return {Return(kTrap)};
      return AllowWhenFirstArgumentIs(static_cast<uint32_t>(plan.consoleListener));
    case Verdict::kRefuse:
      return {Return(kTrap)};
  }
  return {Return(kKill)};
}

// A run of at most this many numbers is checked one by one; a longer one is split in two.
constexpr size_t kLeafRun = 4;

// The checks for rules [from, to), with the number loaded: a search tree of comparisons, so a
// call passes a handful of them rather than the whole table. Each leaf holds its numbers'
// verdicts beside their checks, so every jump is short; the long way to a right half is one
// unconditional jump, which reaches anywhere.
void EmitChecks(const std::vector<SyscallRule>& rules, size_t from, size_t to,
                const FilterPlan& plan, Program& program) {
  if (to - from <= kLeafRun) {
    for (size_t i = from; i < to; ++i) {
      const Program verdict = VerdictCode(rules[i].verdict, plan);
      assert(verdict.size() <= 255);
      program.push_back(sock_filter{BPF_JMP | BPF_JEQ | BPF_K, 0,
                                    static_cast<uint8_t>(verdict.size()),
                                    static_cast<uint32_t>(rules[i].number)});
      program.insert(program.end(), verdict.begin(), verdict.end());
    }
    program.push_back(Return(kUnlisted));
    return;
  }
  const size_t middle = from + (to - from) / 2;
  // number >= middle's: on to the jump to the right half; else past it, to the left half.
  program.push_back(
      sock_filter{BPF_JMP | BPF_JGE | BPF_K, 0, 1, static_cast<uint32_t>(rules[middle].number)});
  const size_t jump = program.size();
  program.push_back(Statement(BPF_JMP | BPF_JA, 0));
  EmitChecks(rules, from, middle, plan, program);
  program[jump].k = static_cast<uint32_t>(program.size() - jump - 1);
  EmitChecks(rules, middle, to, plan, program);
}

Program BuildProgram(const SyscallTable& table, const FilterPlan& plan) {
  Program program;
  program.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
  program.push_back(sock_filter{BPF_JMP | BPF_JEQ | BPF_K, 1, 0, table.arch});
  program.push_back(Return(kKill));
  program.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
#ifdef __x86_64__
  // The x32 table shares x86-64's machine and sets this bit in its numbers.
  program.push_back(sock_filter{BPF_JMP | BPF_JGE | BPF_K, 0, 1, __X32_SYSCALL_BIT});
  program.push_back(Return(kKill));
#endif
  EmitChecks(table.rules, 0, table.rules.size(), plan, program);
  assert(program.size() <= BPF_MAXINSNS);
  return program;
}

}  // namespace

FilterResult InstallSyscallFilter(const FilterPlan& plan) {
  FilterResult result;
  const SyscallTable& table = ThisMachinesTable();
  if (table.arch == 0) {
    result.why = "no system call filter is built for this machine";
    return result;
  }
  Program program = BuildProgram(table, plan);
  const RefusalChannel channel = ReportRefusedCalls(
      {plan.ident, plan.syslogSocket, plan.standardErrorIsCaller, table.archName});
  if (!channel.why.empty()) {
    result.why = channel.why;
    return result;
  }
  result.note = channel.note;
  sock_fprog fprog{static_cast<unsigned short>(program.size()), program.data()};
  if (syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &fprog) != 0) {
    result.why = std::string("cannot install the system call filter: ") + std::strerror(errno);
  }
  return result;
}

}  // namespace brim
