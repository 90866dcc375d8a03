#pragma once
// The Linux side of the seam: the sysop's console through ncursesw, the keyboard decoded from
// the console's terminal, the clock, the speaker, and a caller link chosen by the program.

#include <memory>
#include <string>

#include "platform/platform.h"

namespace brim {

struct LinuxPlatformOptions {
  // The sysop's terminal: a tty path ("/dev/tty"), "" for standard input and output when they
  // are a terminal, or "none" for a headless console.
  std::string console;
  bool sound = true;  // false: every tone is silent
  // The console socket's path; "" for node<N>.sock in the runtime folder (console_place.h).
  // It is opened by the first SetConsoleStatus.
  std::string consoleSocket;
  // Not empty: StartupDone confines the process to this folder, the console socket's folder
  // and the few system files the platform reads (confinement/sandbox.h).
  std::string confineTo;
};

// Takes over the console terminal (raw keyboard, full-screen view) until destroyed, and then
// gives it back as it was. The link defaults to none (LOCAL) until SetLink.
class LinuxPlatform : public Platform {
 public:
  virtual void SetLink(std::unique_ptr<CallerLink> link) = 0;
  // False when the console is headless: no terminal, or one that cannot be drawn on.
  virtual bool HasConsole() const = 0;
  // Why a terminal that is there cannot be drawn on, when the sysop can mend it (no terminfo
  // entry for its type); "" otherwise.
  virtual const std::string& ConsoleTrouble() const = 0;
};

std::unique_ptr<LinuxPlatform> MakeLinuxPlatform(const LinuxPlatformOptions& options);

}  // namespace brim
