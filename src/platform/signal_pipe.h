#pragma once
// The process's signals while the platform runs. SIGHUP and SIGTERM mean the caller is gone
// (a second one ends the program at once, terminal restored); SIGWINCH means the console was
// resized; both wake the wait through a pipe. SIGPIPE is ignored, so a closed connection is an
// error from write. Signals that end the program restore the terminal first.

namespace brim {

class SignalPipe {
 public:
  SignalPipe();
  ~SignalPipe();
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  // The descriptor that becomes readable when a signal came.
  int Fd() const;
  struct Arrived {
    bool hangup = false;
    bool resize = false;
  };
  // Empties the pipe: what came since the last call.
  Arrived Drain();
  // How many hang-up signals came in all.
  static int Hangups();
};

}  // namespace brim
