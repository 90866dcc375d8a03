// brimutil's command line: nothing, --help or -h, --version, or a command's name first; anything
// else is a one-line error.

#include "commands/util_options.h"

#include <gtest/gtest.h>

namespace brim {
namespace {

using Action = UtilOptions::Action;

// The rows fix the order of precedence. A bad argument beats --help, so --help -v reports -v;
// --help beats --version even when it comes second, and it also works after a command's name. In
// a\nb the newline comes back as a question mark, which keeps the error on one line.
TEST(UtilOptions, ActionsAndOneLineErrors) {
  const struct {
    std::vector<std::string> args;
    Action action;
    // Compared on each row, so an outcome other than kError has to leave the message empty.
    std::string error;
    // Defaults to empty so that rows selecting no command can stop after the error.
    std::string command = "";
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
      {{"toss"}, Action::kCommand, "", "toss"},
      {{"scan"}, Action::kCommand, "", "scan"},
      {{"scan", "--help"}, Action::kHelp, ""},
      {{"scan", "toss"}, Action::kError, "unexpected argument toss (see --help)"},
      {{"--version", "toss"}, Action::kError, "unexpected argument toss (see --help)"},
      {{"web", "/srv/www/wall"}, Action::kCommand, "", "web"},
      {{"web", "--url=https://bbs.example.org/", "out"}, Action::kCommand, "", "web"},
      {{"web"}, Action::kError, "web needs OUTDIR (see --help)"},
      {{"web", "--url=https://x/"}, Action::kError, "web needs OUTDIR (see --help)"},
      {{"web", "out", "--url"},
       Action::kError,
       "option --url needs a value, as --url=VALUE (see --help)"},
      {{"web", "out", "more"}, Action::kError, "unexpected argument more (see --help)"},
      {{"toss", "--url=https://x/"},
       Action::kError,
       "unknown option --url=https://x/ (see --help)"},
  };
  for (const auto& c : cases) {
    const UtilOptions options = ParseUtilOptions(c.args);
    // The printed arguments tell which row failed, since one test runs them all.
    EXPECT_EQ(options.action, c.action) << testing::PrintToString(c.args);
    EXPECT_EQ(options.error, c.error) << testing::PrintToString(c.args);
    // Only kCommand rows name a command, so the pointer is dereferenced for them alone.
    if (c.action == Action::kCommand) {
      EXPECT_EQ(options.command->name, c.command) << testing::PrintToString(c.args);
    }
  }
}

}  // namespace
}  // namespace brim
