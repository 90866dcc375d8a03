// The CPU a door uses while it waits at the board's question: the real binary in a pty, left
// alone for 20 seconds. A door that sleeps in poll uses a few milliseconds; one that spins
// uses all 20,000.
//
//   bench_idle_cpu [BUILD_DIR] [SECONDS]

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/cp437_glyphs.h"
#include "process_usage.h"
#include "shared/cp437.h"
#include "support/ansi_terminal.h"
#include "support/pty_process.h"
#include "support/scenario.h"

int main(int argc, char** argv) {
  using namespace brim::test;
  const std::string build = std::filesystem::absolute(argc > 1 ? argv[1] : "build").string();
  const int seconds = argc > 2 ? std::stoi(argv[2]) : 20;
  TempDir dir;
  // The door's console socket goes in its own folder, not in one other runs share.
  setenv("BRIMQUIL_RUNTIME_DIR", dir.Path().c_str(), 1);
  PtyProcess door({build + "/src/brimquil", "/L", "/Q"}, dir.Path(), 25, 80,
                  {"TERM=xterm-256color"});
  AnsiTerminal terminal;
  const std::string question =
      brim::Cp437ToUtf8(std::string(1, brim::cp437::kSquareMark)) + " Post a AutoMessage";
  if (!door.WaitFor(terminal, question)) {
    std::fprintf(stderr, "idle_cpu: the door did not reach its question\n");
    return 1;
  }
  brim::bench::Usage start = brim::bench::ReadUsage(door.Pid());
  door.Pump(terminal, seconds * 1000);
  brim::bench::Usage end = brim::bench::ReadUsage(door.Pid());
  door.Type("N");
  door.WaitExit(terminal);
  if (start.cpuNs < 0 || end.cpuNs < 0) {
    std::fprintf(stderr, "idle_cpu: /proc/PID/schedstat cannot be read here\n");
    return 1;
  }
  std::printf(
      "idle_cpu: %.2f ms of CPU in %d s at the question (goal: under 5 ms), %lld wake-ups\n",
      (end.cpuNs - start.cpuNs) / 1e6, seconds, end.sleeps - start.sleeps);
  std::printf("idle_cpu: %.2f ms of CPU for the whole run\n", door.CpuMicroseconds() / 1e3);
  return 0;
}
