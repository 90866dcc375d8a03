#pragma once
// The real door brought to the board's question for a benchmark: a LOCAL visit in a pty, or a
// telnet caller on loopback TCP with the door's console in a pty. Each bench runs in its own
// folder, which also holds the door's console socket, so runs never share one.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "shared/cp437.h"
#include "shared/cp437_glyphs.h"
#include "support/ansi_terminal.h"
#include "support/pty_process.h"
#include "support/scenario.h"
#include "support/telnet_client.h"

namespace brim::bench {

// bench_NAME [BUILD_DIR] [SECONDS]
struct BenchArgs {
  std::string build;
  int seconds;
};

inline BenchArgs ReadBenchArgs(int argc, char** argv) {
  return {std::filesystem::absolute(argc > 1 ? argv[1] : "build").string(),
          argc > 2 ? std::stoi(argv[2]) : 20};
}

struct DoorBench {
  explicit DoorBench(const BenchArgs& args) : build(args.build) {
    setenv("BRIMQUIL_RUNTIME_DIR", dir.Path().c_str(), 1);
  }
  std::string build;
  test::TempDir dir;
  test::AnsiTerminal console;
  std::unique_ptr<test::PtyProcess> door;
};

// A LOCAL visit with no delays; false, said on standard error, when it never asks.
inline bool LocalDoorAtQuestion(DoorBench& bench, const char* name) {
  bench.door = std::make_unique<test::PtyProcess>(
      std::vector<std::string>{bench.build + "/src/brimquil", "/L", "/Q"}, bench.dir.Path(), 25, 80,
      std::vector<std::string>{"TERM=xterm-256color"});
  const std::string question =
      Cp437ToUtf8(std::string(1, cp437::kSquareMark)) + " Post a AutoMessage";
  if (bench.door->WaitFor(bench.console, question)) return true;
  std::fprintf(stderr, "%s: the door did not reach its question\n", name);
  return false;
}

struct TelnetBench : DoorBench {
  using DoorBench::DoorBench;
  test::AnsiTerminal caller{test::AnsiTerminal::Flavor::kAnsiBbs};
  std::unique_ptr<test::TelnetClient> client;
};

// A caller's drop file, the door on --listen, and a telnet caller brought to the question;
// false, said on standard error, when the caller never gets there.
inline bool TelnetDoorAtQuestion(TelnetBench& bench, const char* name) {
  test::WriteBytes(bench.dir.Path() / "DORINFO1.DEF",
                   "THE BBS\r\nSYS\r\nOP\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nBENCH\r\nCALLER\r\n"
                   "TOWN\r\n1\r\n100\r\n60\r\n");
  const uint16_t port = test::FreeLoopbackPort();
  bench.door = std::make_unique<test::PtyProcess>(
      std::vector<std::string>{bench.build + "/src/brimquil",
                               "--listen=127.0.0.1:" + std::to_string(port), "/Q"},
      bench.dir.Path(), 25, 80, std::vector<std::string>{"TERM=xterm-256color"});
  bench.client = std::make_unique<test::TelnetClient>(port);
  bool atQuestion = false;
  for (int waited = 0; waited < 10000 && !atQuestion; waited += 25) {
    bench.client->Pump(bench.caller, 20);
    bench.door->Pump(bench.console, 5);
    atQuestion = bench.caller.Shows(" Post a AutoMessage (Y/[N]) _");
  }
  if (bench.client->Connected() && atQuestion) return true;
  std::fprintf(stderr, "%s: the caller did not reach the question\n", name);
  return false;
}

// Said once the measured stretch is over: /proc could not be read.
inline bool UsageMissing(long long startNs, long long endNs, const char* name) {
  if (startNs >= 0 && endNs >= 0) return false;
  std::fprintf(stderr, "%s: /proc/PID/schedstat cannot be read here\n", name);
  return true;
}

}  // namespace brim::bench
