// Failure lines to standard error and syslog.

#include "platform/diagnostics.h"

#include <syslog.h>

#include <cstdio>
#include <vector>

namespace brim {

namespace {

std::string ident = "brim";
bool standardErrorIsCaller = false;
bool noticesOnStandardError = false;
DiagnosticSink testSink;
bool holding = false;
std::vector<std::string> held;
// Lines kept back at most while held; a flood of failures keeps its first lines.
constexpr size_t kMostHeld = 32;

void WriteStandardError(const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", ident.c_str(), line.c_str());
  std::fflush(stderr);
}

int Priority(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return LOG_ERR;
    case Severity::kWarning:
      return LOG_WARNING;
    case Severity::kNotice:
      return LOG_NOTICE;
  }
  return LOG_ERR;
}

// Control characters from outside (a file name, a drop-file line) would break the one line.
std::string OneLine(std::string_view line) {
  std::string shown(line);
  for (char& ch : shown) {
    if (static_cast<unsigned char>(ch) < 32 || ch == 127) ch = '?';
  }
  return shown;
}

}  // namespace

void OpenDiagnostics(const char* name) {
  ident = name;
  openlog(ident.c_str(), LOG_PID, LOG_USER);
}

void SetStandardErrorIsCaller(bool isCaller) {
  standardErrorIsCaller = isCaller;
}

bool StandardErrorIsCaller() {
  return standardErrorIsCaller;
}

void Diagnose(Severity severity, std::string_view line) {
  const std::string shown = OneLine(line);
  if (testSink) {
    testSink(severity, shown);
    return;
  }
  // A notice goes to syslog only, unless there is no console; a failure also to standard
  // error, held back while the console owns its terminal.
  if (!standardErrorIsCaller && (severity != Severity::kNotice || noticesOnStandardError)) {
    if (!holding) WriteStandardError(shown);
    if (holding && held.size() < kMostHeld) held.push_back(shown);
  }
  syslog(Priority(severity), "%s", shown.c_str());
}

void NoticesOnStandardError(bool on) {
  noticesOnStandardError = on;
}

void HoldStandardError(bool hold) {
  holding = hold;
  if (hold) return;
  for (const std::string& line : held) WriteStandardError(line);
  held.clear();
}

void SetDiagnosticSinkForTests(DiagnosticSink sink) {
  testSink = std::move(sink);
}

}  // namespace brim
