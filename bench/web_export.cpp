// brimutil web as the path unit runs it, on a full board (17 stored records of 76 characters,
// the window's 6 shown, long names, a Topic): the CPU time of one run that writes the page and
// both feeds, and of one over an unchanged board, which only reads and compares. The figures
// are the program's user and system time per run, start-up included, mean of 100 runs each.
//
//   bench_web_export BUILD_DIR

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "shared/store.h"
#include "support/scenario.h"

namespace {

namespace fs = std::filesystem;
using namespace brim;

constexpr int kRuns = 100;

std::string FullStore(int round) {
  std::string lines;
  for (int i = 0; i < AutoMessageStore::kBoardReadLimit; ++i) {
    const std::string text = "post " + std::to_string(round) + "." + std::to_string(i) +
                             " <b>&amp;</b> a line as long as the door lets a caller type it";
    lines += test::StoreLine(std::string(38, 'N') + " " + std::to_string(i) + "@Far Away BBS",
                             text.substr(0, AutoMessageStore::kRecordTextLimit), test::ThisYear());
  }
  return lines;
}

// The CPU time of one run of the program in folder, in microseconds.
double RunCpuUs(const std::string& program, const fs::path& folder) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) _exit(127);
    std::freopen("/dev/null", "w", stdout);
    ::execl(program.c_str(), program.c_str(), "web", "www", "--url=https://bbs.example.org/",
            static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "bench_web_export: brimutil web failed (status %d)\n", status);
    std::exit(1);
  }
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + usage.ru_utime.tv_usec +
         usage.ru_stime.tv_usec;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string build = argc > 1 ? argv[1] : "build";
  const std::string program = fs::absolute(build + "/src/brimutil").string();
  test::TempDir dir;
  fs::create_directory(dir.Path() / "www");
  test::WriteBytes(dir.Path() / "BRIMQUIL.CFG", "TS:The wall of the Bench BBS & friends\r\n");
  double changed = 0, unchanged = 0;
  for (int run = 0; run < kRuns; ++run) {
    test::WriteBytes(dir.Path() / kStoreFileName, FullStore(run));
    changed += RunCpuUs(program, dir.Path());
    unchanged += RunCpuUs(program, dir.Path());
  }
  std::printf(
      "web export of a full board: %.0f us CPU per run that writes; %.0f us per run "
      "over an unchanged board (writes nothing)\n",
      changed / kRuns, unchanged / kRuns);
  return 0;
}
