// The CPU a door uses while a telnet caller sits at the board's question: the real binary with
// its console in a pty and the caller on loopback TCP, left alone for 20 seconds. The same goal
// as the local visit: a few milliseconds, one wake-up a second.
//
//   bench_idle_cpu_telnet [BUILD_DIR] [SECONDS]

#include <cstdio>

#include "door_at_question.h"
#include "process_usage.h"

int main(int argc, char** argv) {
  using namespace brim::bench;
  const BenchArgs args = ReadBenchArgs(argc, argv);
  TelnetBench bench(args);
  if (!TelnetDoorAtQuestion(bench, "idle_cpu_telnet")) return 1;
  const Usage start = ReadUsage(bench.door->Pid());
  for (int waited = 0; waited < args.seconds * 1000; waited += 100) {
    bench.client->Pump(bench.caller, 50);
    bench.door->Pump(bench.console, 50);
  }
  const Usage end = ReadUsage(bench.door->Pid());
  bench.client->Send("N");
  bench.door->WaitExit(bench.console);
  if (UsageMissing(start.cpuNs, end.cpuNs, "idle_cpu_telnet")) return 1;
  std::printf(
      "idle_cpu_telnet: %.2f ms of CPU in %d s at the question with a telnet caller "
      "(goal: under 5 ms), %lld wake-ups, %lld read calls\n",
      (end.cpuNs - start.cpuNs) / 1e6, args.seconds, end.sleeps - start.sleeps,
      end.reads - start.reads);
  return 0;
}
