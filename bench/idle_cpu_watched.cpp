// The CPU a door uses at the board's question with a watcher attached to its console socket:
// the real binary in a pty, left alone for 20 seconds while a watcher reads every screen
// update. The goals: under 10 ms for the door, at most one update a second (the status bar's
// counters), and at most 200 bytes a second to the watcher.
//
//   bench_idle_cpu_watched [BUILD_DIR] [SECONDS]

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "door_at_question.h"
#include "platform/console/console_protocol.h"
#include "platform/system_clock.h"
#include "process_usage.h"
#include "watch/console_connect.h"

namespace {

// What the watcher received: screen updates (whole frames and changes) and bytes.
struct UpdateCount {
  long long updates = 0, bytes = 0;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace brim::bench;
  const BenchArgs args = ReadBenchArgs(argc, argv);
  const int seconds = args.seconds;
  DoorBench bench(args);
  if (!LocalDoorAtQuestion(bench, "idle_cpu_watched")) return 1;
  brim::test::PtyProcess& door = *bench.door;
  brim::test::AnsiTerminal& terminal = bench.console;
  const brim::test::TempDir& dir = bench.dir;
  brim::Connection watcher =
      brim::ConnectAndGreet((dir.Path() / "node1.sock").string(), brim::console::kAttach);
  if (watcher.fd < 0) {
    std::fprintf(stderr, "idle_cpu_watched: %s\n", watcher.error.c_str());
    return 1;
  }
  brim::console::Reader reader;
  UpdateCount count;
  auto pumpWatcher = [&](int ms) {
    const long long until = brim::MonotonicMs() + ms;
    for (long long left; (left = until - brim::MonotonicMs()) > 0;) {
      door.Pump(terminal, 0);
      pollfd ready{watcher.fd, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(std::min(left, 50LL))) <= 0) continue;
      char bytes[8192];
      ssize_t got = read(watcher.fd, bytes, sizeof bytes);
      if (got <= 0) return;
      count.bytes += got;
      reader.Feed(std::string_view(bytes, static_cast<size_t>(got)));
      while (auto message = reader.Next()) {
        count.updates +=
            message->type == brim::console::kFrame || message->type == brim::console::kChanges;
      }
    }
  };
  // The first frame, the whole screen as the watcher attaches, is not counted.
  pumpWatcher(500);
  count = {};
  Usage start = ReadUsage(door.Pid());
  pumpWatcher(seconds * 1000);
  Usage end = ReadUsage(door.Pid());
  close(watcher.fd);
  door.Type("N");
  door.WaitExit(terminal);
  if (UsageMissing(start.cpuNs, end.cpuNs, "idle_cpu_watched")) return 1;
  std::printf(
      "idle_cpu_watched: %.2f ms of CPU in %d s at the question with a watcher (goal: under "
      "10 ms), %lld wake-ups\n",
      (end.cpuNs - start.cpuNs) / 1e6, seconds, end.sleeps - start.sleeps);
  std::printf("idle_cpu_watched: %lld screen updates (goal: at most %d)\n", count.updates, seconds);
  std::printf("idle_cpu_watched: %.1f bytes a second to the watcher (goal: at most 200)\n",
              static_cast<double>(count.bytes) / seconds);
  return 0;
}
