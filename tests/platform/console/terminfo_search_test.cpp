// Where the console looks for its terminal's description: ncurses' order, then the places
// hosts of every kind keep it.

#include "platform/console/terminfo_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace brim {
namespace {

using Places = std::vector<std::string>;

TEST(TerminfoSearch, NcursesOrderThenEverySystemPlaceOnce) {
  const Places system = SystemTerminfoPlaces();
  auto withSystem = [&](Places first) {
    first.insert(first.end(), system.begin(), system.end());
    return first;
  };
  struct Case {
    TerminfoEnvironment environment;
    Places places;
  } cases[] = {
      {{}, system},
      {{"/opt/ti", "/home/sysop", nullptr}, withSystem({"/opt/ti", "/home/sysop/.terminfo"})},
      {{nullptr, "", "/a:/b"}, withSystem({"/a", "/b"})},
      // An empty member of TERMINFO_DIRS stands for the system places, in its turn.
      {{nullptr, nullptr, "/a::/b"},
       [&] {
         Places places{"/a"};
         places.insert(places.end(), system.begin(), system.end());
         places.push_back("/b");
         return places;
       }()},
      {{"/usr/share/terminfo", nullptr, "/usr/lib/terminfo"},
       [&] {
         Places places{"/usr/share/terminfo", "/usr/lib/terminfo"};
         for (const std::string& place : system) {
           if (place != places[0] && place != places[1]) places.push_back(place);
         }
         return places;
       }()},
      // A portable install's own entries come after every place of the host's.
      {{"/opt/ti", nullptr, nullptr, "/opt/brimquill/share/terminfo"},
       [&] {
         Places places = withSystem({"/opt/ti"});
         places.push_back("/opt/brimquill/share/terminfo");
         return places;
       }()},
      {{nullptr, nullptr, nullptr, "/usr/share/terminfo"}, system},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TerminfoPlaces(c.environment), c.places)
        << (c.environment.terminfoDirs ? c.environment.terminfoDirs : "(unset)");
  }
}

TEST(TerminfoSearch, FindsTheFirstPlaceThatHoldsTheEntry) {
  test::TempDir dir;
  const std::filesystem::path none = dir.Path() / "none", letter = dir.Path() / "letter",
                              hex = dir.Path() / "hex", later = dir.Path() / "later";
  for (const auto& place : {none, letter, hex, later}) std::filesystem::create_directory(place);
  std::filesystem::create_directories(letter / "x");
  test::WriteBytes(letter / "x/xterm", "entry");
  std::filesystem::create_directories(hex / "76");  // 'v', as on file systems that ignore case
  test::WriteBytes(hex / "76/vt100", "entry");
  std::filesystem::create_directories(later / "x/xterm-256color");  // a folder, not an entry
  // This place holds vt100 too, but hex comes earlier in the list, so hex must win: place order
  // decides, even against an entry filed under its letter.
  std::filesystem::create_directories(later / "v");
  test::WriteBytes(later / "v/vt100", "entry");
  const Places places{none, letter, hex, later};

  struct Case {
    const char* term;
    std::string place;
  } cases[] = {
      {"xterm", letter}, {"vt100", hex},     {"xterm-256color", ""},
      {"screen", ""},    {"../x/xterm", ""}, {"x/xterm", ""},
      {"..", ""},        {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FindTerminfo(c.term, places), c.place) << c.term;
  // Only the places passed in count, so a description of xterm installed on the machine running
  // the test must not turn up.
  EXPECT_EQ(FindTerminfo("xterm", {}), "");
}

}  // namespace
}  // namespace brim
