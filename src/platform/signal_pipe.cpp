/*
 * Turns signals into bytes in a non-blocking pipe, so that a waiting loop wakes and handles them
 * outside the handler. The constructor opens the pipe before it installs the handlers that write
 * to it, and Drain later folds the bytes into flags. Signals that end the program do their cleanup
 * inside the handler instead. Handlers receive no object, so the state is global and one instance
 * may live at a time.
 */
#include "platform/signal_pipe.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <system_error>

#include "platform/console/console_socket.h"
#include "platform/terminal_restore.h"

namespace brim {

namespace {

int pipeFds[2] = {-1, -1};
volatile sig_atomic_t hangups = 0;

constexpr int kAll[] = {SIGHUP,  SIGTERM, SIGWINCH, SIGPIPE, SIGINT, SIGQUIT,
                        SIGABRT, SIGSEGV, SIGBUS,   SIGFPE,  SIGILL};
struct sigaction previous[sizeof kAll / sizeof kAll[0]];

void Notify(char what) {
  // The interrupted code may be about to read errno, so the write must not change it.
  int saved = errno;
  ssize_t ignored = write(pipeFds[1], &what, 1);
  (void)ignored;
  errno = saved;
}

// What a program that ends at once leaves behind is put right: the terminals, the socket file.
void CleanUpNow() {
  RestoreTerminalNow();
  RemoveConsoleSocketNow();
}

void EndNow(int sig) {
  CleanUpNow();
  // The signal is blocked while its handler runs, so the raised one takes the default action once
  // this returns.
  signal(sig, SIG_DFL);
  raise(sig);
}

void OnHangup(int sig) {
  if (hangups >= 1) EndNow(sig);
  hangups = hangups + 1;
  Notify('h');
}

void OnResize(int) {
  Notify('w');
}

void Install(int sig, void (*handler)(int), struct sigaction* old) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, old);
}

}  // namespace

SignalPipe::SignalPipe() {
  assert(pipeFds[0] < 0 && "one platform at a time");
  if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "signal pipe");
  }
  hangups = 0;
  int i = 0;
  for (int sig : kAll) {
    // Stored in the order of kAll, which the destructor follows to restore.
    struct sigaction* old = &previous[i++];
    if (sig == SIGWINCH) {
      Install(sig, OnResize, old);
    } else if (sig == SIGPIPE) {
      Install(sig, SIG_IGN, old);
    } else if (sig == SIGHUP || sig == SIGTERM) {
      Install(sig, OnHangup, old);
    } else {
      Install(sig, EndNow, old);
    }
  }
  static bool once = [] {
    std::set_terminate([] {
      CleanUpNow();
      std::abort();
    });
    std::atexit(CleanUpNow);
    return true;
  }();
  (void)once;
}

SignalPipe::~SignalPipe() {
  int i = 0;
  // Handlers go first: one running after the close would write to a dead descriptor.
  for (int sig : kAll) sigaction(sig, &previous[i++], nullptr);
  close(pipeFds[0]);
  close(pipeFds[1]);
  pipeFds[0] = pipeFds[1] = -1;
}

int SignalPipe::Fd() const {
  return pipeFds[0];
}

SignalPipe::Arrived SignalPipe::Drain() {
  Arrived arrived;
  char bytes[64];
  ssize_t count;
  // Ends when the empty pipe makes read return -1. Repeats merge: "hhw" sets each flag once.
  while ((count = read(pipeFds[0], bytes, sizeof bytes)) > 0) {
    for (ssize_t i = 0; i < count; ++i) {
      if (bytes[i] == 'h') arrived.hangup = true;
      if (bytes[i] == 'w') arrived.resize = true;
    }
  }
  return arrived;
}

int SignalPipe::Hangups() {
  return hangups;
}

}  // namespace brim
