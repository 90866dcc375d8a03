// What the door's confinement costs: the time ConfineProcess takes at the end of start-up
// (each run in a fresh forked child, as each door confines itself once), and what the system
// call filter adds to later calls (a cheap call timed before and after, and one whose argument
// the allow-list checks).
//
//   bench_sandbox_cost [BUILD_DIR] [RUNS]

#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/confinement/sandbox.h"
#include "spread.h"

namespace {

using Clock = std::chrono::steady_clock;

double MicrosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Nanoseconds per call of a system call that does next to nothing.
double NanosecondsPerCall() {
  constexpr int kCalls = 200000;
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < kCalls; ++i) syscall(SYS_getppid);
  return MicrosecondsSince(start) * 1000 / kCalls;
}

// The same for a call whose first argument the filter looks at, so it runs the filter's
// program every time (the kernel remembers the calls it allows whatever their arguments): a
// UNIX socket of a type there is none of, refused by the kernel at once.
double NanosecondsPerCheckedCall() {
  constexpr int kCalls = 200000;
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < kCalls; ++i) syscall(SYS_socket, AF_UNIX, 0x7f, 0);
  return MicrosecondsSince(start) * 1000 / kCalls;
}

struct Run {
  double confineUs = 0, callNsBefore = 0, callNsAfter = 0;
  double checkedNsBefore = 0, checkedNsAfter = 0;
  bool confined = false;
};

// One child: a call's cost, the confinement, the call's cost again.
Run RunOnce(const brim::SandboxPlan& plan) {
  int report[2];
  if (pipe(report) != 0) std::exit(1);
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    Run run;
    run.callNsBefore = NanosecondsPerCall();
    run.checkedNsBefore = NanosecondsPerCheckedCall();
    const Clock::time_point start = Clock::now();
    const brim::Confinement done = brim::ConfineProcess(plan);
    run.confineUs = MicrosecondsSince(start);
    run.confined = done.missing.empty();
    run.callNsAfter = NanosecondsPerCall();
    run.checkedNsAfter = NanosecondsPerCheckedCall();
    _exit(write(report[1], &run, sizeof run) == sizeof run ? 0 : 1);
  }
  close(report[1]);
  Run run;
  if (read(report[0], &run, sizeof run) != sizeof run) std::exit(1);
  close(report[0]);
  waitpid(pid, nullptr, 0);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  std::vector<double> confine, before, after, checkedBefore, checkedAfter;
  bool confined = true;
  for (int i = 0; i < runs; ++i) {
    const Run run = RunOnce({folder.string(), folder.string()});
    confine.push_back(run.confineUs);
    before.push_back(run.callNsBefore);
    after.push_back(run.callNsAfter);
    checkedBefore.push_back(run.checkedNsBefore);
    checkedAfter.push_back(run.checkedNsAfter);
    confined = confined && run.confined;
  }
  if (!confined) std::printf("sandbox_cost: some layers are missing on this kernel\n");
  const brim::bench::Spread confining = brim::bench::SpreadOf(confine);
  std::printf("sandbox_cost: confining takes %.0f us (median of %d, slowest %.0f us)\n",
              confining.median, runs, confining.most);
  std::printf("sandbox_cost: a system call takes %.0f ns before, %.0f ns after (median)\n",
              brim::bench::SpreadOf(before).median, brim::bench::SpreadOf(after).median);
  std::printf(
      "sandbox_cost: a call the allow-list checks by its argument takes %.0f ns before, %.0f ns "
      "after (median)\n",
      brim::bench::SpreadOf(checkedBefore).median, brim::bench::SpreadOf(checkedAfter).median);
  return 0;
}
