#pragma once
// A program run in a new pseudo-terminal, as a user runs it in a terminal window: the test reads
// what the program draws through an AnsiTerminal and types into it.

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/ansi_terminal.h"

namespace brim::test {

class PtyProcess {
 public:
  // Starts argv[0] (a path) in dir on a terminal of rows x cols, with env added to the
  // environment ("TERM=xterm-256color"). fd3, when given, is handed down as descriptor 3, as a
  // BBS hands a door the caller's socket.
  PtyProcess(const std::vector<std::string>& argv, const std::filesystem::path& dir, int rows,
             int cols, const std::vector<std::string>& env, int fd3 = -1);
  // A program still running is killed.
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  // Feeds the terminal what the program writes for up to ms milliseconds.
  void Pump(AnsiTerminal& terminal, int ms);
  // Pumps until the terminal shows text; false when the limit passes first.
  bool WaitFor(AnsiTerminal& terminal, std::string_view text, int limitMs = 10000);
  void Type(std::string_view bytes);
  // Sets the terminal's size, which signals the program.
  void Resize(int rows, int cols);
  // Pumps until the program ends; its exit code, or nullopt (killed by a signal, or still
  // running at the limit).
  std::optional<int> WaitExit(AnsiTerminal& terminal, int limitMs = 10000);

  pid_t Pid() const { return pid_; }
  bool Ended() const { return ended_; }
  // The terminal's modes as the program found them, and as they are now.
  const termios& ModesAtStart() const { return startModes_; }
  termios ModesNow() const;
  // CPU time the ended program used, in microseconds.
  long long CpuMicroseconds() const;

 private:
  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
  rusage usage_{};
  termios startModes_{};
};

}  // namespace brim::test
