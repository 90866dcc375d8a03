#pragma once
// Shows the local screen model on the sysop's terminal. The terminal view draws through
// ncursesw on the tty it is given (not necessarily standard input and output, which may be
// the caller's), redraws only the cells that changed, and asks for at least 80 x 25. A
// headless view, for a run without a sysop terminal, does nothing.

#include <memory>
#include <string>
#include <vector>

#include "platform/console/local_screen.h"

namespace brim {

class ConsoleView {
 public:
  virtual ~ConsoleView() = default;
  virtual bool Headless() const = 0;
  // The descriptor the sysop's keys are read from, or -1.
  virtual int InputFd() const = 0;
  // Brings the terminal up to date with the model.
  virtual void Render(const LocalScreen& screen) = 0;
  // The terminal changed its size: the next Render draws everything anew.
  virtual void Resize() = 0;
  virtual void Bell() = 0;
  // Gives the terminal back as it was found (modes, screen, cursor). Safe to call twice.
  virtual void Close() = 0;
};

std::unique_ptr<ConsoleView> MakeHeadlessView();

// A full-screen view on the terminal open at inFd and outFd (they stay owned by the caller),
// of the given terminal type ("" for $TERM), in raw keyboard mode. nullptr when there is no
// usable terminal there (not a tty, unknown type, no cursor addressing); why, when given, then
// says what the sysop can mend, where that is known (no terminfo entry for the type). A view
// that draws less than it should says why there too (no UTF-8 locale).
std::unique_ptr<ConsoleView> MakeTerminalView(int inFd, int outFd, const char* termType = "",
                                              std::string* why = nullptr);

// What a terminal smaller than the screen shows instead, fitted into its width.
std::vector<std::string> TooSmallLines(int cols, int rows);

}  // namespace brim
