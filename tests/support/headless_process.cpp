#include "support/headless_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/system_clock.h"
#include "support/exec_child.h"

namespace brim::test {

HeadlessProcess::HeadlessProcess(const std::vector<std::string>& argv,
                                 const std::filesystem::path& dir,
                                 const std::vector<std::string>& env,
                                 const std::filesystem::path& output, int fd3) {
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    setsid();
    int in = open("/dev/null", O_RDONLY);
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (in < 0 || out < 0 || chdir(dir.c_str()) != 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    if (fd3 >= 0) HandDown(fd3, 3);
    for (const std::string& entry : env) putenv(const_cast<char*>(entry.c_str()));
    ExecOrExit(argv);
  }
}

HeadlessProcess::~HeadlessProcess() {
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::optional<int> HeadlessProcess::WaitExit(int limitMs) {
  const long long end = brim::MonotonicMs() + limitMs;
  while (!ended_) {
    if (wait4(pid_, &status_, WNOHANG, &usage_) == pid_) {
      ended_ = true;
      break;
    }
    if (brim::MonotonicMs() >= end) return std::nullopt;
    usleep(10000);
  }
  if (!WIFEXITED(status_)) return std::nullopt;
  return WEXITSTATUS(status_);
}

long long HeadlessProcess::CpuMicroseconds() const {
  auto micros = [](const timeval& t) { return t.tv_sec * 1000000LL + t.tv_usec; };
  return micros(usage_.ru_utime) + micros(usage_.ru_stime);
}

}  // namespace brim::test
