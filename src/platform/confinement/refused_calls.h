#pragma once
// The line for a system call the filter refuses: the filter traps it (SIGSYS), and a handler
// makes the call fail with EPERM and names its number and machine once, in syslog, so that a
// C library that starts to use a new call leaves a clear line rather than a killed caller.

#include <string>

namespace brim {

struct RefusalReports {
  std::string ident;         // the program's name in the line
  std::string syslogSocket;  // syslog's datagram socket, "/dev/log"
  // Where syslog cannot be reached: false, the line goes to standard error instead.
  bool standardErrorIsCaller = false;
  const char* archName = "";
};

struct RefusalChannel {
  std::string why;   // not empty: the handler is not installed, and the filter must not go on
  std::string note;  // not empty: where the lines go instead of syslog, or that they go nowhere
};

// Opens the socket to syslog and installs the handler. Nothing the handler does allocates or
// takes a lock: it writes a line prepared here.
RefusalChannel ReportRefusedCalls(const RefusalReports& reports);

}  // namespace brim
