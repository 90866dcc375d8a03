// How long a visit's end takes on a pty whose other side reads all the while (a BBS that runs
// the door on standard I/O): from the caller's "N" at the question to the door's exit, for a
// visit with its 2-second exit wait and one with /QUICK. The door stays on a pty a moment
// after its last write (a BBS may stop reading the moment the door exits); a visit whose last
// bytes went out before its exit wait is not held up by that.
//
//   bench_visit_end [BUILD_DIR] [VISITS]

#include <algorithm>
#include <cstdio>
#include <vector>

#include "door_at_question.h"
#include "platform/system_clock.h"
#include "spread.h"

namespace {

using namespace brim;

// Milliseconds from the "N" to the exit, or -1 when the visit did not get there.
long long OneVisitEnd(const bench::BenchArgs& args, bool quick) {
  bench::DoorBench bench(args);
  test::WriteBytes(bench.dir.Path() / "DORINFO1.DEF", test::RemoteDropFile());
  std::vector<std::string> argv{args.build + "/src/brimquil", "--comm=stdio"};
  argv.push_back(quick ? "/Q" : "/K");
  bench.door = std::make_unique<test::PtyProcess>(argv, bench.dir.Path(), 25, 80,
                                                  std::vector<std::string>{"TERM=ansi"});
  if (!bench.door->WaitFor(bench.console, " Post a AutoMessage (Y/[N]) _", 20000)) return -1;
  const long long typed = MonotonicMs();
  bench.door->Type("N");
  if (bench.door->WaitExit(bench.console, 10000) != 0) return -1;
  return MonotonicMs() - typed;
}

}  // namespace

int main(int argc, char** argv) {
  bench::BenchArgs args = bench::ReadBenchArgs(argc, argv);
  const int visits = argc > 2 ? std::max(1, args.seconds) : 3;
  for (bool quick : {false, true}) {
    std::vector<double> ends;
    for (int visit = 0; visit < visits; ++visit) {
      const long long ms = OneVisitEnd(args, quick);
      if (ms < 0) {
        std::fprintf(stderr, "visit_end: a visit did not end as it should\n");
        return 1;
      }
      ends.push_back(static_cast<double>(ms));
    }
    std::printf("visit_end: %s on a pty: %.0f ms from the caller's N to the exit (median of %d)\n",
                quick ? "a /QUICK visit" : "a visit with its exit wait",
                bench::SpreadOf(ends).median, visits);
  }
  return 0;
}
