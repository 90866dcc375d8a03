#pragma once
// A caller's visit to the built door, as a BBS hands one over: a drop file in the node's folder,
// the door started headless in its own session with the caller's TCP connection on descriptor
// 3, and a telnet caller who answers the prompts on the screen. A visit with a text posts it; one
// without answers "N" and keeps the board it was shown.

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "support/ansi_terminal.h"
#include "support/caller_connection.h"

namespace brim::test {

// A caller's DORINFO1.DEF on node N: a 38400 baud line, access level 100, 30 minutes left.
std::string NodeDropFile(int node, const std::string& firstName, const std::string& lastName);

struct Visit {
  enum class Step { kQuestion, kEditor, kSaveMenu, kEnd, kDone };
  // kHeld: the process changes into the folder, then waits for Release before it runs the
  // door, as a door the BBS started a moment before its folder went out of reach.
  enum class Start { kNow, kHeld };

  // Writes nodeN/DORINFO1.DEF in folder and starts door there; its standard output and error
  // go to errors, and its console socket beside that file.
  Visit(const std::string& door, int node, const std::filesystem::path& folder,
        const std::string& text, const std::filesystem::path& errors,
        const std::string& firstName = "", const std::string& lastName = "NODE",
        Start start = Start::kNow);
  // Runs a held door.
  void Release();

  // One pass: read what arrived, answer the prompt on the screen, reap the door.
  void Pass();
  // Passes until the visit is done or limitMs passed; true when it is done.
  bool RunToEnd(long long limitMs);
  void Stop();

  int node;
  std::string text;
  std::filesystem::path errors;
  CallerConnection line;
  AnsiTerminal screen{AnsiTerminal::Flavor::kAnsiBbs};
  std::string board;  // the screen when the question first showed
  pid_t pid = -1;
  Step step = Step::kQuestion;
  bool saved = false;
  std::optional<int> exitCode;

 private:
  int hold_ = -1;  // the held child runs the door once this end is closed
  void Answer(const std::string& keys, Step next);
};

}  // namespace brim::test
