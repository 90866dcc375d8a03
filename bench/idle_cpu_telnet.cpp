// The CPU a door uses while a telnet caller sits at the board's question: the real binary with
// its console in a pty and the caller on loopback TCP, left alone for 20 seconds. The same goal
// as the local visit: a few milliseconds, one wake-up a second.
//
//   bench_idle_cpu_telnet [BUILD_DIR] [SECONDS]

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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
  TempDir dir;
  // The door's console socket goes in its own folder, not in one other runs share.
  setenv("BRIMQUIL_RUNTIME_DIR", dir.Path().c_str(), 1);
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
    std::fprintf(stderr, "idle_cpu_telnet: the caller did not reach the question\n");
    return 1;
  }
  const long long start = brim::bench::ReadUsage(door.Pid()).cpuNs;
  for (int waited = 0; waited < seconds * 1000; waited += 100) {
    client.Pump(caller, 50);
    door.Pump(console, 50);
  }
  const long long end = brim::bench::ReadUsage(door.Pid()).cpuNs;
  client.Send("N");
  door.WaitExit(console);
  if (start < 0 || end < 0) {
    std::fprintf(stderr, "idle_cpu_telnet: /proc/PID/schedstat cannot be read here\n");
    return 1;
  }
  std::printf(
      "idle_cpu_telnet: %.2f ms of CPU in %d s at the question with a telnet caller "
      "(goal: under 5 ms)\n",
      (end - start) / 1e6, seconds);
  return 0;
}
