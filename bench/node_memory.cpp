// The memory a node costs: doors started as a BBS starts socket doors, each with its caller at
// the board's question, 1 and then 64 of them at once in one door folder; side by side with as
// many one-byte servers built the same way. A node's cost is the memory no other process
// shares, Private_Clean + Private_Dirty of /proc/PID/smaps_rollup; with 64 up, the libraries'
// pages are shared and what is left is the node's own. Goal: at most 200 KiB with 64 up for a
// .deb build, 110 KiB for a static one (./brim package --portable's build-portable/x86_64).
//
//   bench_node_memory [BUILD_DIR]
//
// With BRIM_NODE_MAPPINGS set, the private pages of one node of each kind are listed by mapping.
//
// The figures are the median and the spread over the nodes; they move by a page or two from
// run to run.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "spawned_node.h"
#include "spread.h"

namespace {

using namespace brim::bench;
namespace fs = std::filesystem;

const std::string kQuestion = " Post a AutoMessage (Y/[N]) _";

struct Memory {
  double privateKiB = -1, dirtyKiB = -1, pssKiB = -1;
};

// The figures of smaps_rollup, in KiB; -1 where it cannot be read.
Memory ReadMemory(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string key;
  double value = 0, clean = -1, dirty = -1, pss = -1;
  std::string unit;
  while (rollup >> key) {
    if (!(rollup >> value)) {
      rollup.clear();
      rollup.ignore(1 << 12, '\n');  // the first line: the address range
      continue;
    }
    rollup >> unit;
    if (key == "Private_Clean:") clean = value;
    if (key == "Private_Dirty:") dirty = value;
    if (key == "Pss:") pss = value;
  }
  if (clean < 0 || dirty < 0) return {};
  return {clean + dirty, dirty, pss};
}

// The private KiB of each mapping of pid that has some, grouped by what it maps (a file, or
// [heap], [stack], [anon]); printed for the door's first node, to show what its pages hold.
void PrintMappings(pid_t pid) {
  std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
  std::vector<std::pair<std::string, double>> mappings;
  std::string line;
  while (std::getline(smaps, line)) {
    const size_t dash = line.find('-');
    if (dash != std::string::npos && dash < line.find(' ') && line.find(':') > line.find(' ')) {
      std::istringstream fields(line);
      std::string range, perms, offset, device, inode, name;
      fields >> range >> perms >> offset >> device >> inode >> name;
      mappings.emplace_back((name.empty() ? "[anon]" : name) + " " + perms, 0);
      continue;
    }
    if (mappings.empty()) continue;
    if (line.rfind("Private_Clean:", 0) == 0 || line.rfind("Private_Dirty:", 0) == 0) {
      mappings.back().second += std::stod(line.substr(14));
    }
  }
  for (const auto& [name, kib] : mappings) {
    if (kib > 0) std::printf("node_memory:   %5.0f KiB %s\n", kib, name.c_str());
  }
}

// count nodes of the program brought up (the door to its question, the one-byte server to its
// byte), measured all together, then ended; false when one did not get there.
bool MeasureNodes(const std::string& program, bool door, int count, const char* name) {
  brim::test::TempDir folder;
  WriteBoard(folder.Path());
  std::vector<std::unique_ptr<SpawnedNode>> nodes;
  for (int node = 1; node <= count; ++node) {
    nodes.push_back(
        std::make_unique<SpawnedNode>(std::vector<std::string>{program}, folder.Path(), node));
  }
  for (size_t i = 0; i < nodes.size(); ++i) {
    const bool up = door ? nodes[i]->ShowsSoon(kQuestion) : nodes[i]->AwaitFirstByte() >= 0;
    if (!up) {
      std::fprintf(stderr, "node_memory: node %zu of %s did not come up\n", i + 1, program.c_str());
      return false;
    }
  }
  std::vector<double> own, dirty, pss;
  for (auto& node : nodes) {
    const Memory memory = ReadMemory(node->process->Pid());
    if (memory.privateKiB < 0) {
      std::fprintf(stderr, "node_memory: /proc/PID/smaps_rollup cannot be read here\n");
      return false;
    }
    own.push_back(memory.privateKiB);
    dirty.push_back(memory.dirtyKiB);
    pss.push_back(memory.pssKiB);
  }
  std::printf("node_memory: %-15s %2d up: %s KiB private a node (%s KiB of it dirty), Pss %s KiB\n",
              name, count, SpreadText(SpreadOf(own), 0).c_str(),
              SpreadText(SpreadOf(dirty), 0).c_str(), SpreadText(SpreadOf(pss), 0).c_str());
  if (std::getenv("BRIM_NODE_MAPPINGS") && count > 1) PrintMappings(nodes.front()->process->Pid());
  for (auto& node : nodes) {
    if (door) node->line.client.Send("N");
    node->line.client.Close();
  }
  for (auto& node : nodes) node->process->WaitExit();
  return true;
}

}  // namespace

// A program just built may still be dirty in the page cache, which smaps counts as the private
// dirty memory of its only process: it is written out first.
void WriteOut(const std::string& program) {
  const int fd = open(program.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

int main(int argc, char** argv) {
  const std::string build = fs::absolute(argc > 1 ? argv[1] : "build").string();
  const Programs programs = FindPrograms(build);
  WriteOut(programs.door);
  WriteOut(programs.mark);
  std::printf("node_memory: %s; median (least-most) over the nodes\n", build.c_str());
  for (int count : {1, 64}) {
    if (!MeasureNodes(programs.door, true, count, "door")) return 1;
    if (!MeasureNodes(programs.mark, false, count, "one-byte server")) return 1;
  }
  std::printf(
      "node_memory: goal: at most 200 KiB private a node with 64 up (a .deb build), 110 KiB "
      "(a static one)\n");
  return 0;
}
