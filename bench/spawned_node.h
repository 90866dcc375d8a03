#pragma once
// A node as a BBS starts a socket door on it: the program in a session of its own with no
// terminal, standard input from /dev/null, standard output and error into a file, and the
// caller's telnet connection on descriptor 3 (--comm=socket:3). The door and the one-byte
// server, the mark it is held against, are started the same way and given the same options.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/ansi_terminal.h"
#include "support/caller_connection.h"
#include "support/caller_visit.h"
#include "support/headless_process.h"
#include "support/scenario.h"

namespace brim::bench {

inline long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The two programs measured: the door of the build folder given, and the one-byte server built
// with it (that folder's, else the one beside this benchmark).
struct Programs {
  std::string door, mark;
};

inline Programs FindPrograms(const std::string& build) {
  std::string mark = build + "/bench/one_byte_server";
  if (access(mark.c_str(), X_OK) != 0) {
    mark = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "one_byte_server");
  }
  return {build + "/src/brimquil", mark};
}

// The door's folder as a board in use has it: nine posts of full length on the board.
inline void WriteBoard(const std::filesystem::path& folder) {
  std::string store;
  for (int i = 1; i <= 9; ++i) {
    store += test::StoreLine("Caller " + std::to_string(i),
                             std::string(76, static_cast<char>('a' + i)), test::ThisYear());
  }
  test::WriteBytes(folder / "BRIMQUIL.DAT", store);
}

// The caller's drop file the BBS writes for node N: nodeN/DORINFO1.DEF.
inline std::string WriteDropFile(const std::filesystem::path& folder, int node) {
  const std::string name = "node" + std::to_string(node) + "/DORINFO1.DEF";
  std::filesystem::create_directories((folder / name).parent_path());
  test::WriteBytes(folder / name,
                   test::NodeDropFile(node, "BENCH", "CALLER" + std::to_string(node)));
  return name;
}

struct SpawnedNode {
  // Starts the program (command: its path, or a tool and the path) in folder on node's drop
  // file, in quick mode; the door's console socket goes to folder.
  SpawnedNode(std::vector<std::string> command, const std::filesystem::path& folder, int node) {
    const std::string dropFile = WriteDropFile(folder, node);
    const std::string errors = (folder / ("node" + std::to_string(node) + ".err")).string();
    command.insert(command.end(), {"--comm=socket:3", "--dropfile=" + dropFile,
                                   "--node=" + std::to_string(node), "/Q"});
    spawnedNs = NowNs();
    process.emplace(command, folder,
                    std::vector<std::string>{"BRIMQUIL_RUNTIME_DIR=" + folder.string()}, errors,
                    std::nullopt, line.bbsSide);
    line.HandedOver();
  }

  // Nanoseconds from the spawn to the caller's first byte; -1 when none came within limitMs.
  long long AwaitFirstByte(int limitMs = 5000) {
    if (!line.client.AwaitData(limitMs)) return -1;
    return NowNs() - spawnedNs;
  }

  // Takes what the program sends until the caller's screen shows text; false at the limit.
  bool ShowsSoon(const std::string& text, int limitMs = 10000) {
    for (const long long end = NowNs() + limitMs * 1000000LL; NowNs() < end;) {
      line.client.Pump(caller, 10);
      if (caller.Shows(text)) return true;
    }
    return false;
  }

  test::CallerConnection line;
  test::AnsiTerminal caller{test::AnsiTerminal::Flavor::kAnsiBbs};
  std::optional<test::HeadlessProcess> process;
  long long spawnedNs = 0;
};

}  // namespace brim::bench
