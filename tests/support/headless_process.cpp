/*
 * Starts a program in its own session without a terminal and later collects its exit status and
 * resource use. The constructor builds the environment and the argument arrays, then takes one of
 * two ways to start: a fork when the user has to change, posix_spawn otherwise. WaitExit polls for
 * the end and fills the status and usage that the other getters read, so those figures stay zero
 * until it has seen the program end.
 */
#include "support/headless_process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string_view>

#include "platform/system_clock.h"
#include "support/exec_child.h"

namespace brim::test {

namespace {

// The environment with env's entries in place of those of the same name.
std::vector<std::string> Environment(const std::vector<std::string>& env) {
  // The given entries come first; an inherited one is added when no given entry has its name.
  std::vector<std::string> entries = env;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view name(*entry, std::string_view(*entry).find('='));
    bool replaced = false;
    for (const std::string& given : env) {
      // The "=" is part of the prefix, so a given TERMINFO=x does not replace an inherited TERM.
      replaced = replaced || given.rfind(std::string(name) + "=", 0) == 0;
    }
    if (!replaced) entries.emplace_back(*entry);
  }
  return entries;
}

// The pointers lead into texts, which must stay alive and unchanged until the program has started.
// The closing null ends the array, as exec requires.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// A forked child that becomes user before the exec, which posix_spawn cannot do.
pid_t ForkAsUser(char* const* argv, char* const* envp, const std::filesystem::path& dir,
                 const std::filesystem::path& output, uid_t user, int fd3) {
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid > 0) return pid;
  setsid();
  int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  // Opened before chdir, so a relative output path counts from the caller's directory, and before
  // the change of user, so that user needs no right to the file.
  int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (in < 0 || out < 0 || chdir(dir.c_str()) != 0) _exit(126);
  // The copies made by dup2 lack close-on-exec, so they outlive the exec while in and out
  // themselves are closed by it.
  dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(out, STDERR_FILENO);
  if (fd3 >= 0) HandDown(fd3, 3);
  // The order matters: once setuid has given up root, the process may no longer change its groups.
  if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0) _exit(125);
  execve(argv[0], argv, envp);
  // Reached only when execve fails. The exit codes tell the failures apart: 126 for the files or
  // directory, 125 for the user, 127 for the exec.
  _exit(127);
}

// posix_spawn's child shares this process's memory until the exec, so what the program is
// measured to cost (its CPU time, its page faults) is its own.
pid_t Spawn(char* const* argv, char* const* envp, const std::filesystem::path& dir,
            const std::filesystem::path& output, int fd3) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // dup2 onto the same number clears close-on-exec, as HandDown does.
  if (fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, fd3, 3);
  // Actions run in the order added, so output is opened relative to the caller's directory, before
  // the move to dir.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv, envp);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawn returns the error number itself, so strerror gets that and not errno.
  if (error != 0) {
    throw std::runtime_error(std::string("cannot run ") + argv[0] + ": " + std::strerror(error));
  }
  return pid;
}

}  // namespace

HeadlessProcess::HeadlessProcess(const std::vector<std::string>& argv,
                                 const std::filesystem::path& dir,
                                 const std::vector<std::string>& env,
                                 const std::filesystem::path& output, std::optional<uid_t> user,
                                 int fd3) {
  // These vectors own the text behind envp and argp and live until the child has been started.
  std::vector<std::string> entries = Environment(env), args = argv;
  std::vector<char*> envp = Pointers(entries), argp = Pointers(args);
  pid_ = user ? ForkAsUser(argp.data(), envp.data(), dir, output, *user, fd3)
              : Spawn(argp.data(), envp.data(), dir, output, fd3);
}

HeadlessProcess::~HeadlessProcess() {
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    // Reaps the killed child, which would otherwise stay behind as a zombie.
    waitpid(pid_, nullptr, 0);
  }
}

std::optional<int> HeadlessProcess::WaitExit(int limitMs) {
  const long long end = brim::MonotonicMs() + limitMs;
  while (!ended_) {
    // WNOHANG makes this a poll every 10 ms. Once the child is reaped, ended_ keeps later calls
    // from waiting on a pid the system may have given to another process; they answer from the
    // stored status.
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

// User plus system time: 1 s 250000 us and 0 s 50000 us make 1300000.
long long HeadlessProcess::CpuMicroseconds() const {
  auto micros = [](const timeval& t) { return t.tv_sec * 1000000LL + t.tv_usec; };
  return micros(usage_.ru_utime) + micros(usage_.ru_stime);
}

}  // namespace brim::test
