// What a sysop sees of each program before it runs: --version, --help and a bad argument.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/package_version.h"
#include "support/program_run.h"

namespace brim::test {
namespace {

const std::string kDoor = BRIM_BUILD_DIR "/src/brimquil";
const std::string kUtil = BRIM_BUILD_DIR "/src/brimutil";
const std::string kWatch = BRIM_BUILD_DIR "/src/brimwatch";

struct InfoCase {
  std::vector<std::string> argv;
  int exitCode;
  std::string out;  // standard output, or for a help text its first line
  std::string err;  // the whole of standard error
  bool help = false;
};

TEST(ProgramInfo, VersionHelpAndBadArguments) {
  const std::string version = kPackageVersion;
  const std::string doorHelp = "Usage: brimquil [OPTION]... [SWITCH]...\n";
  const std::string utilHelp = "Usage: brimutil [OPTION]\n";
  const std::vector<InfoCase> cases = {
      {{kDoor, "--version"},
       0,
       "brimquil " + version + "\nBRIMQUILL v1.O - AutoMessage Door\n",
       ""},
      {{kUtil, "--version"}, 0, "brimutil " + version + "\nBrimquill Utilities vO.8OO\n", ""},
      {{kDoor, "--help"}, 0, doorHelp, "", true},
      {{kDoor, "-h"}, 0, doorHelp, "", true},
      {{kUtil, "--help"}, 0, utilHelp, "", true},
      {{kUtil, "-h"}, 0, utilHelp, "", true},
      {{kUtil, "--bogus"}, 2, "", "brimutil: unknown option --bogus (see --help)\n"},
      {{kUtil, "-x"}, 2, "", "brimutil: unknown option -x (see --help)\n"},
      {{kUtil, "store"}, 2, "", "brimutil: unexpected argument store (see --help)\n"},
      {{kDoor, "--bogus"}, 2, "", "brimquil: unknown option --bogus (see --help)\n"},
      {{kWatch, "--version"}, 0, "brimwatch " + version + "\nconsole protocol 2\n", ""},
      {{kWatch, "--help"}, 0, "Usage: brimwatch [NODE | --pid=PID | PATH]\n", "", true},
      {{kWatch, "--bogus"}, 2, "", "brimwatch: unknown option --bogus (see --help)\n"},
  };
  for (const InfoCase& c : cases) {
    const ProgramRun run = RunProgram(c.argv);
    const std::string what = c.argv[0] + " " + c.argv[1];
    EXPECT_EQ(run.exitCode, c.exitCode) << what;
    EXPECT_EQ(run.err, c.err) << what;
    if (c.help) {
      // The rest is the usage, which the man page test holds against the page.
      EXPECT_TRUE(run.out.starts_with(c.out)) << what << "\n" << run.out;
      EXPECT_TRUE(run.out.ends_with("\n")) << what;
    } else {
      EXPECT_EQ(run.out, c.out) << what;
    }
  }
}

}  // namespace
}  // namespace brim::test
