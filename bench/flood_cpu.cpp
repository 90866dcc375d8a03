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
#include <filesystem>
#include <string>
#include <thread>

#include "process_usage.h"
#include "support/ansi_terminal.h"
#include "support/pty_process.h"
#include "support/scenario.h"
#include "support/telnet_client.h"

namespace {

const char* const kDropFile =
    "THE BBS\r\nSYS\r\nOP\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nBENCH\r\nCALLER\r\nTOWN\r\n1\r\n"
    "100\r\n60\r\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace brim::test;
  const std::string build = std::filesystem::absolute(argc > 1 ? argv[1] : "build").string();
  const int seconds = argc > 2 ? std::stoi(argv[2]) : 20;
  const bool telnetCommands = argc > 3 && std::string(argv[3]) == "telnet";
  TempDir dir;
  WriteBytes(dir.Path() / "DORINFO1.DEF", kDropFile);
  const uint16_t port = FreeLoopbackPort();
  PtyProcess door({build + "/src/brimquil", "--listen=127.0.0.1:" + std::to_string(port), "/Q"},
                  dir.Path(), 25, 80, {"TERM=xterm-256color"});
  AnsiTerminal console, caller(AnsiTerminal::Flavor::kAnsiBbs);
  TelnetClient client(port);
  bool atQuestion = false;
  for (int waited = 0; waited < 10000 && !atQuestion; waited += 25) {
    client.Pump(caller, 20);
    door.Pump(console, 5);
    atQuestion = caller.Shows(" Post a AutoMessage (Y/[N]) _");
  }
  if (!client.Connected() || !atQuestion) {
    std::fprintf(stderr, "flood_cpu: the caller did not reach the question\n");
    return 1;
  }
  // "x" answers nothing at the question. The sender blocks whenever the door's side of the
  // connection is full, so it sends as fast as the door takes bytes in.
  std::atomic<bool> stop{false};
  std::atomic<long long> sent{0};
  std::string chunk(4096, 'x');
  for (size_t i = 0; telnetCommands && i + 1 < chunk.size(); i += 2)
    chunk.replace(i, 2, "\xFF\xF1");
  const long long start = brim::bench::ReadUsage(door.Pid()).cpuNs;
  std::thread sender([&] {
    while (!stop) {
      client.Send(chunk);
      sent += static_cast<long long>(chunk.size());
    }
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) door.Pump(console, 50);
  const long long end = brim::bench::ReadUsage(door.Pid()).cpuNs;
  stop = true;
  sender.join();  // its last send ends as the door takes a little more
  const bool stillAsking = !door.Ended() && !console.Shows("Inactive Timeout");
  client.Send("N");
  door.WaitExit(console, 10000);
  if (start < 0 || end < 0) {
    std::fprintf(stderr, "flood_cpu: /proc/PID/schedstat cannot be read here\n");
    return 1;
  }
  const double share = (end - start) / 1e9 / seconds * 100;
  std::printf(
      "flood_cpu: %.1f%% of one core (%.0f ms of CPU in %d s) with a caller flooding ignored "
      "%s; %.1f MB taken; %s (goal: under 5%%)\n",
      share, (end - start) / 1e6, seconds, telnetCommands ? "telnet commands" : "bytes", sent / 1e6,
      stillAsking ? "the question still waits" : "the question ended");
  return 0;
}
