// Failure lines: one line each, whatever the text holds.

#include "platform/diagnostics.h"

#include <gtest/gtest.h>

#include <vector>

namespace brim {
namespace {

TEST(Diagnostics, ALineFromOutsideStaysOneLine) {
  std::vector<std::string> lines;
  SetDiagnosticSinkForTests([&](Severity, const std::string& line) { lines.push_back(line); });
  Diagnose(Severity::kError, "cannot read ./DOR\nINFO1.DEF\x1b[2J: No such file");
  SetDiagnosticSinkForTests({});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "cannot read ./DOR?INFO1.DEF?[2J: No such file");
}

}  // namespace
}  // namespace brim
