// Failure lines to standard error and syslog.

#include "platform/diagnostics.h"

#include <syslog.h>

#include <cstdio>

namespace brim {

namespace {

std::string ident = "brim";
bool standardErrorIsCaller = false;
DiagnosticSink testSink;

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

void Diagnose(Severity severity, std::string_view line) {
  const std::string shown = OneLine(line);
  if (testSink) {
    testSink(severity, shown);
    return;
  }
  if (!standardErrorIsCaller && severity != Severity::kNotice) {
    std::fprintf(stderr, "%s: %s\n", ident.c_str(), shown.c_str());
    std::fflush(stderr);
  }
  syslog(Priority(severity), "%s", shown.c_str());
}

void SetDiagnosticSinkForTests(DiagnosticSink sink) {
  testSink = std::move(sink);
}

}  // namespace brim
