// brimutil's command line: nothing, --help or -h, --version, toss or scan; anything else is a
// one-line error.

#include "utilities/command_line.h"

#include <gtest/gtest.h>

namespace brim {
namespace {

using Action = UtilCommand::Action;

TEST(UtilCommand, ActionsAndOneLineErrors) {
  const struct {
    std::vector<std::string> args;
    Action action;
    std::string error;
  } cases[] = {
      {{}, Action::kRun, ""},
      {{"--help"}, Action::kHelp, ""},
      {{"-h"}, Action::kHelp, ""},
      {{"--version", "--help"}, Action::kHelp, ""},
      {{"--version"}, Action::kVersion, ""},
      {{"--bogus"}, Action::kError, "unknown option --bogus (see --help)"},
      {{"--help", "-v"}, Action::kError, "unknown option -v (see --help)"},
      {{"--help=1"}, Action::kError, "unknown option --help=1 (see --help)"},
      {{"/Q"}, Action::kError, "unexpected argument /Q (see --help)"},
      {{"a\nb"}, Action::kError, "unexpected argument a?b (see --help)"},
      {{"toss"}, Action::kToss, ""},
      {{"scan"}, Action::kScan, ""},
      {{"scan", "--help"}, Action::kHelp, ""},
      {{"scan", "toss"}, Action::kError, "unexpected argument toss (see --help)"},
      {{"--version", "toss"}, Action::kError, "unexpected argument toss (see --help)"},
  };
  for (const auto& c : cases) {
    const UtilCommand command = ParseUtilCommand(c.args);
    EXPECT_EQ(command.action, c.action) << testing::PrintToString(c.args);
    EXPECT_EQ(command.error, c.error) << testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace brim
