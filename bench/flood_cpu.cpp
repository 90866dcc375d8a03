// The CPU a door uses while a telnet caller floods the board's question with bytes it ignores,
// as fast as TCP takes them: the real binary with its console in a pty and the caller on
// loopback TCP, for 20 seconds. Goal: under 5% of one core.
//
//   bench_flood_cpu [BUILD_DIR] [SECONDS] [telnet]
//
// With "telnet" the flood is telnet NOP commands instead of data bytes.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "door_at_question.h"
#include "process_usage.h"

int main(int argc, char** argv) {
  using namespace brim::bench;
  const BenchArgs args = ReadBenchArgs(argc, argv);
  const int seconds = args.seconds;
  const bool telnetCommands = argc > 3 && std::string(argv[3]) == "telnet";
  TelnetBench bench(args);
  if (!TelnetDoorAtQuestion(bench, "flood_cpu")) return 1;
  brim::test::PtyProcess& door = *bench.door;
  brim::test::TelnetClient& client = *bench.client;
  brim::test::AnsiTerminal& console = bench.console;
  // "x" answers nothing at the question. The sender blocks whenever the door's side of the
  // connection is full, so it sends as fast as the door takes bytes in.
  std::atomic<bool> stop{false};
  std::atomic<long long> sent{0};
  std::string chunk(4096, 'x');
  for (size_t i = 0; telnetCommands && i + 1 < chunk.size(); i += 2)
    chunk.replace(i, 2, "\xFF\xF1");
  const long long start = ReadUsage(door.Pid()).cpuNs;
  std::thread sender([&] {
    while (!stop) {
      client.Send(chunk);
      sent += static_cast<long long>(chunk.size());
    }
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) door.Pump(console, 50);
  const long long end = ReadUsage(door.Pid()).cpuNs;
  stop = true;
  sender.join();  // its last send ends as the door takes a little more
  const bool stillAsking = !door.Ended() && !console.Shows("Inactive Timeout");
  client.Send("N");
  door.WaitExit(console, 10000);
  if (UsageMissing(start, end, "flood_cpu")) return 1;
  const double share = (end - start) / 1e9 / seconds * 100;
  std::printf(
      "flood_cpu: %.1f%% of one core (%.0f ms of CPU in %d s) with a caller flooding ignored "
      "%s; %.1f MB taken; %s (goal: under 5%%)\n",
      share, (end - start) / 1e6, seconds, telnetCommands ? "telnet commands" : "bytes", sent / 1e6,
      stillAsking ? "the question still waits" : "the question ended");
  return 0;
}
