#pragma once
// A program run as a BBS runs a door: in a session of its own with no terminal at all,
// standard input from /dev/null and standard output and error into a file.

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brim::test {

class HeadlessProcess {
 public:
  // Starts argv[0] (a path) in dir with env added to the environment; what it writes goes to
  // output. With a user, the program runs as that user (and group), which takes root. fd3,
  // when given, is handed down as descriptor 3, as a BBS hands a socket door the caller's
  // connection.
  HeadlessProcess(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                  const std::vector<std::string>& env, const std::filesystem::path& output,
                  std::optional<uid_t> user = std::nullopt, int fd3 = -1);
  // A program still running is killed.
  ~HeadlessProcess();
  HeadlessProcess(const HeadlessProcess&) = delete;
  HeadlessProcess& operator=(const HeadlessProcess&) = delete;

  // The exit code once it ended, or nullopt (killed by a signal, or still running at the limit).
  std::optional<int> WaitExit(int limitMs = 10000);
  bool Ended() const { return ended_; }
  pid_t Pid() const { return pid_; }
  // CPU time the ended program used, in microseconds.
  long long CpuMicroseconds() const;
  // The page faults it took (minor ones: no disk read).
  long long PageFaults() const { return usage_.ru_minflt; }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
  rusage usage_{};
};

}  // namespace brim::test
