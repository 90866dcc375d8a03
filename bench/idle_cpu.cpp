// The CPU a door uses while it waits at the board's question: the real binary in a pty, left
// alone for 20 seconds. A door that sleeps in poll uses a few milliseconds; one that spins
// uses all 20,000.
//
//   bench_idle_cpu [BUILD_DIR] [SECONDS]

#include <cstdio>

#include "door_at_question.h"
#include "process_usage.h"

int main(int argc, char** argv) {
  using namespace brim::bench;
  const BenchArgs args = ReadBenchArgs(argc, argv);
  DoorBench bench(args);
  if (!LocalDoorAtQuestion(bench, "idle_cpu")) return 1;
  Usage start = ReadUsage(bench.door->Pid());
  bench.door->Pump(bench.console, args.seconds * 1000);
  Usage end = ReadUsage(bench.door->Pid());
  bench.door->Type("N");
  bench.door->WaitExit(bench.console);
  if (UsageMissing(start.cpuNs, end.cpuNs, "idle_cpu")) return 1;
  std::printf(
      "idle_cpu: %.2f ms of CPU in %d s at the question (goal: under 5 ms), %lld wake-ups, %lld "
      "read calls\n",
      (end.cpuNs - start.cpuNs) / 1e6, args.seconds, end.sleeps - start.sleeps,
      end.reads - start.reads);
  std::printf("idle_cpu: %.2f ms of CPU for the whole run\n", bench.door->CpuMicroseconds() / 1e3);
  return 0;
}
