#pragma once
// Everything a program may touch of the machine, in one bundle. The door and the utilities
// never reach a file descriptor, a terminal or the clock but through this.
//
// Where the parts live:
//   caller_line/  the line to the caller: CallerLink and its transports (stream, socket,
//                 device, stdio, drop file), telnet, the UTF-8 link and its terminal question
//   console/      the sysop's console: LocalScreen, the ncursesw view, Keyboard and its key
//                 decoder, the console socket that brimwatch attaches to, its protocol
//   here          the machine: LinuxPlatform, which builds the rest, the clock, sound, signals,
//                 diagnostics, free memory, the door's confinement (confinement/), and what both
//                 rooms use (the CP437 glyphs, the terminal restore)
// The two rooms use the parts here and never each other.

#include <cstdint>

#include "platform/caller_line/caller_link.h"
#include "platform/clock.h"
#include "platform/console/console_status.h"
#include "platform/console/keyboard.h"
#include "platform/console/local_screen.h"
#include "platform/sound.h"

namespace brim {

// What ends a Wait early besides its deadline, a carrier change and a hang-up signal.
enum WakeOn : unsigned {
  kWakeNever = 0,
  kWakeKeys = 1,    // a local key is waiting
  kWakeCaller = 2,  // a received byte is waiting
  kWakeAll = kWakeKeys | kWakeCaller,
};

class Platform {
 public:
  virtual ~Platform() = default;
  virtual LocalScreen& Screen() = 0;
  virtual Keyboard& Keys() = 0;
  virtual CallerLink& Link() = 0;
  virtual Clock& Time() = 0;
  virtual Sound& Speaker() = 0;
  // Free memory in bytes, for display.
  virtual int64_t FreeMemory() = 0;
  // True once the program was told to stop (SIGHUP or SIGTERM): the caller is gone.
  virtual bool HangupSignalled() = 0;
  // True when someone can see the local screen: the console has a terminal of its own, or a
  // watcher is attached to it. Waits that exist only for a sysop to read something ask this.
  virtual bool ConsoleSeen() = 0;
  // The door's state for the listing of live nodes, handed over when it changes. The first
  // one, which names the node, opens the door's console socket.
  virtual void SetConsoleStatus(const ConsoleStatus& status) = 0;
  // The door's start-up is through: its settings, filter words and drop file are read, and its
  // line and console socket are open. The Linux platform confines the process from here on, as
  // its options say (confinement/sandbox.h).
  virtual void StartupDone() = 0;
  // The only place a program sleeps. Flushes the caller's output and shows the local screen,
  // then returns at the deadline, or earlier when something named in wake is waiting, the
  // carrier changed or a hang-up signal came.
  virtual void Wait(MonoMs deadline, unsigned wake) = 0;
};

}  // namespace brim
