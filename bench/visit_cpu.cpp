// A whole visit's CPU and the wait for the caller's first byte: the door started as a BBS starts
// a socket door (no terminal, the caller's telnet connection on descriptor 3, quick mode), and a
// caller who reads the board and answers N, from exec to exit; side by side with the one-byte
// server built the same way, whose caller hangs up once the byte is there. Goals: a visit at
// most 6 ms of CPU, and the first byte no later than the one-byte server's.
//
//   bench_visit_cpu [BUILD_DIR] [RUNS] [--no-callgrind]
//
// The times are the median and the spread over RUNS visits (default 20) of each program, taken
// in turn. Where valgrind is installed, one more visit of each runs under callgrind, whose count
// of instructions does not depend on the machine's load.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "process_usage.h"
#include "spawned_node.h"
#include "spread.h"

namespace {

using namespace brim::bench;
namespace fs = std::filesystem;

const std::string kQuestion = " Post a AutoMessage (Y/[N]) _";
const char* const kValgrind = "/usr/bin/valgrind";

struct Visit {
  bool ok = false;
  double cpuMs = 0, firstByteMs = 0, cpuToFirstByteMs = 0, faults = 0, faultsToFirstByte = 0;
};

// One visit; the door's caller waits for the question and answers N, the one-byte server's
// caller hangs up at its byte.
Visit RunVisit(const std::vector<std::string>& command, bool door, const fs::path& folder,
               int limitMs) {
  SpawnedNode node(command, folder, 1);
  Visit visit;
  const long long firstNs = node.AwaitFirstByte(limitMs);
  const Usage atFirst = ReadUsage(node.process->Pid());
  if (firstNs < 0) return visit;
  if (door) {
    if (!node.ShowsSoon(kQuestion, limitMs)) return visit;
    node.line.client.Send("N");
    for (int waited = 0; waited < limitMs && !node.line.client.ServerClosed(); waited += 20) {
      node.line.client.Pump(node.caller, 20);
    }
  } else {
    node.line.client.Close();
  }
  if (node.process->WaitExit(limitMs) != 0) return visit;
  visit.ok = true;
  visit.cpuMs = node.process->CpuMicroseconds() / 1e3;
  visit.firstByteMs = firstNs / 1e6;
  visit.cpuToFirstByteMs = atFirst.cpuNs / 1e6;
  visit.faults = static_cast<double>(node.process->PageFaults());
  visit.faultsToFirstByte = static_cast<double>(atFirst.faults);
  return visit;
}

struct Figures {
  std::vector<double> cpu, firstByte, cpuToFirstByte, faults, faultsToFirstByte;
  bool failed = false;
};

void Add(Figures& figures, const Visit& visit) {
  figures.failed = figures.failed || !visit.ok;
  figures.cpu.push_back(visit.cpuMs);
  figures.firstByte.push_back(visit.firstByteMs);
  figures.cpuToFirstByte.push_back(visit.cpuToFirstByteMs);
  figures.faults.push_back(visit.faults);
  figures.faultsToFirstByte.push_back(visit.faultsToFirstByte);
}

// The instructions callgrind counted in the whole run; -1 when its file has no total.
long long CallgrindTotal(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("summary: ", 0) == 0 || line.rfind("totals: ", 0) == 0) {
      return std::stoll(line.substr(line.find(' ') + 1));
    }
  }
  return -1;
}

// A visit under callgrind: the instructions it took, in millions; -1 when it failed.
double CallgrindVisit(const std::string& program, bool door, const fs::path& folder) {
  const fs::path out = folder / (door ? "callgrind.door" : "callgrind.mark");
  const Visit visit =
      RunVisit({kValgrind, "--tool=callgrind", "--callgrind-out-file=" + out.string(), program},
               door, folder, 60000);
  if (!visit.ok) return -1;
  const long long total = CallgrindTotal(out);
  return total < 0 ? -1 : total / 1e6;
}

void Print(const char* name, const Figures& figures) {
  std::printf("visit_cpu: %-15s CPU %s ms, %s page faults\n", name,
              SpreadText(SpreadOf(figures.cpu)).c_str(),
              SpreadText(SpreadOf(figures.faults), 0).c_str());
  std::printf("visit_cpu: %-15s first byte after %s ms, CPU until then %s ms, %s page faults\n", "",
              SpreadText(SpreadOf(figures.firstByte)).c_str(),
              SpreadText(SpreadOf(figures.cpuToFirstByte)).c_str(),
              SpreadText(SpreadOf(figures.faultsToFirstByte), 0).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string build = fs::absolute(argc > 1 ? argv[1] : "build").string();
  const int runs = argc > 2 ? std::stoi(argv[2]) : 20;
  const bool callgrind = !(argc > 3 && std::string(argv[3]) == "--no-callgrind");
  const Programs programs = FindPrograms(build);
  brim::test::TempDir folder;
  WriteBoard(folder.Path());
  Figures door, mark;
  for (int run = 0; run < runs; ++run) {
    Add(door, RunVisit({programs.door}, true, folder.Path(), 10000));
    Add(mark, RunVisit({programs.mark}, false, folder.Path(), 10000));
  }
  if (door.failed || mark.failed) {
    std::fprintf(stderr, "visit_cpu: a visit did not end as it should (%s)\n",
                 door.failed ? programs.door.c_str() : programs.mark.c_str());
    return 1;
  }
  std::printf("visit_cpu: %s, %d visits each; median (least-most)\n", build.c_str(), runs);
  Print("door", door);
  Print("one-byte server", mark);
  std::printf(
      "visit_cpu: goals: a visit's CPU at most 6 ms, the first byte no later than the "
      "one-byte server's\n");
  if (!callgrind) return 0;
  if (access(kValgrind, X_OK) != 0) {
    std::printf("visit_cpu: no valgrind here, so no count of instructions\n");
    return 0;
  }
  const double doorIr = CallgrindVisit(programs.door, true, folder.Path());
  const double markIr = CallgrindVisit(programs.mark, false, folder.Path());
  std::printf("visit_cpu: instructions (callgrind): door %.2f M a visit, one-byte server %.2f M\n",
              doorIr, markIr);
  return 0;
}
