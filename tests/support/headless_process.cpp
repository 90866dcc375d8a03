#include "support/headless_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string_view>

#include "platform/system_clock.h"

namespace brim::test {

// Started with posix_spawn: the child shares this process's memory until the exec, so what the
// program is measured to cost (its CPU time, its page faults) is its own.
HeadlessProcess::HeadlessProcess(const std::vector<std::string>& argv,
                                 const std::filesystem::path& dir,
                                 const std::vector<std::string>& env,
                                 const std::filesystem::path& output, int fd3) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // dup2 onto the same number clears close-on-exec, as HandDown does.
  if (fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, fd3, 3);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

  // The environment with env's entries in place of those of the same name.
  std::vector<std::string> entries = env;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view name(*entry, std::string_view(*entry).find('='));
    bool replaced = false;
    for (const std::string& given : env)
      replaced = replaced || given.rfind(std::string(name) + "=", 0) == 0;
    if (!replaced) entries.emplace_back(*entry);
  }
  std::vector<char*> envp, args;
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  const int error = posix_spawn(&pid_, args[0], &actions, &attributes, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot run " + argv[0] + ": " + std::strerror(error));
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
