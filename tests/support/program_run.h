#pragma once
// A built program run to its end without a terminal, as a script runs it: what it wrote on
// standard output and standard error, and its exit code.

#include <string>
#include <vector>

namespace brim::test {

struct ProgramRun {
  int exitCode = -1;  // -1: killed by a signal, or still running at the limit and killed
  std::string out, err;
};

// argv[0] is the program's path. Standard input is /dev/null.
ProgramRun RunProgram(const std::vector<std::string>& argv, int limitMs = 10000);

}  // namespace brim::test
