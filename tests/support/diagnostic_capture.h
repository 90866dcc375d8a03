#pragma once
// Takes the failure lines and the notices a run gives (standard error and syslog in a real
// run) for as long as it lives.

#include <string>
#include <string_view>
#include <vector>

#include "platform/diagnostics.h"

namespace brim::test {

class DiagnosticCapture {
 public:
  DiagnosticCapture() {
    SetDiagnosticSinkForTests([this](Severity severity, const std::string& line) {
      (severity == Severity::kError     ? errors
       : severity == Severity::kWarning ? warnings
                                        : notices)
          .push_back(line);
    });
  }
  ~DiagnosticCapture() { SetDiagnosticSinkForTests({}); }
  DiagnosticCapture(const DiagnosticCapture&) = delete;
  DiagnosticCapture& operator=(const DiagnosticCapture&) = delete;

  std::vector<std::string> errors, warnings, notices;
};

}  // namespace brim::test
