/*
 * Runs a program on a new pseudo-terminal and plays the user's side of it. The parent reads and
 * writes the master end, while the child has the slave as its controlling terminal and standard
 * streams. Pump is the one place where output is read; WaitFor and WaitExit call it in short
 * turns, so the program does not stall on a full terminal buffer while the test waits.
 */
#include "support/pty_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/system_clock.h"
#include "support/exec_child.h"

namespace brim::test {

PtyProcess::PtyProcess(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                       int rows, int cols, const std::vector<std::string>& env, int fd3) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  // Keeps both ends out of the program, which gets the slave only as descriptors 0 to 2.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // Read before the fork, so the program cannot have changed the modes yet.
  tcgetattr(slave_, &startModes_);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Only a session leader without a terminal can take one as its controlling terminal, so setsid
    // comes before TIOCSCTTY.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    dup2(slave_, STDERR_FILENO);
    if (fd3 >= 0) HandDown(fd3, 3);
    if (chdir(dir.c_str()) != 0) _exit(126);
    // The size comes from the terminal, as in a window, not from the test runner's shell.
    unsetenv("LINES");
    unsetenv("COLUMNS");
    // putenv keeps the pointer and not a copy; env lives on in the child's memory until the exec.
    for (const std::string& entry : env) putenv(const_cast<char*>(entry.c_str()));
    ExecOrExit(argv);
  }
}

PtyProcess::~PtyProcess() {
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  // The slave stays open here for the object's whole life, so ModesNow still works after the
  // program has ended.
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

void PtyProcess::Pump(AnsiTerminal& terminal, int ms) {
  long long end = brim::MonotonicMs() + ms;
  for (;;) {
    long long left = end - brim::MonotonicMs();
    pollfd ready{master_, POLLIN, 0};
    // left is taken before the poll, so once the time is up there is still one pass that does not
    // wait. Pump(terminal, 0) therefore reads what is ready, up to 4096 bytes.
    int count = poll(&ready, 1, static_cast<int>(std::max(left, 0LL)));
    if (count > 0 && (ready.revents & POLLIN)) {
      char bytes[4096];
      ssize_t got = read(master_, bytes, sizeof bytes);
      if (got > 0) terminal.Feed(std::string_view(bytes, static_cast<size_t>(got)));
    }
    if (left <= 0) return;
  }
}

bool PtyProcess::WaitFor(AnsiTerminal& terminal, std::string_view text, int limitMs) {
  long long end = brim::MonotonicMs() + limitMs;
  // The screen is checked before the clock, so text that is already showing succeeds even with a
  // limit of 0.
  while (!terminal.Shows(text)) {
    if (brim::MonotonicMs() >= end) return false;
    Pump(terminal, 20);
  }
  return true;
}

void PtyProcess::Type(std::string_view bytes) {
  ssize_t written = write(master_, bytes.data(), bytes.size());
  if (written != static_cast<ssize_t>(bytes.size())) throw std::runtime_error("typing failed");
}

void PtyProcess::Resize(int rows, int cols) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  // The kernel sends SIGWINCH to the terminal's foreground process group when the size changes.
  ioctl(master_, TIOCSWINSZ, &size);
}

std::optional<int> PtyProcess::WaitExit(AnsiTerminal& terminal, int limitMs) {
  long long end = brim::MonotonicMs() + limitMs;
  while (!ended_) {
    pid_t done = wait4(pid_, &status_, WNOHANG, &usage_);
    if (done == pid_) {
      ended_ = true;
      break;
    }
    if (brim::MonotonicMs() >= end) return std::nullopt;
    Pump(terminal, 20);
  }
  // Takes in output that was written between the last pump and the end of the program.
  Pump(terminal, 0);
  if (!WIFEXITED(status_)) return std::nullopt;
  return WEXITSTATUS(status_);
}

// Modes belong to the terminal and not to a process, so the slave held here shows what the program
// has set.
termios PtyProcess::ModesNow() const {
  termios modes{};
  tcgetattr(slave_, &modes);
  return modes;
}

// Stays 0 until WaitExit has reaped the program, since wait4 there fills usage_.
long long PtyProcess::CpuMicroseconds() const {
  auto micros = [](const timeval& t) { return t.tv_sec * 1000000LL + t.tv_usec; };
  return micros(usage_.ru_utime) + micros(usage_.ru_stime);
}

}  // namespace brim::test
