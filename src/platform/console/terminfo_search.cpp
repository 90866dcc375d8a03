/*
 * Turns the terminfo environment into an ordered list of folders without repeats, then looks
 * through such a list for a terminal's entry. The order is the precedence, since the search stops
 * at the first folder that has one.
 */
#include "platform/console/terminfo_search.h"

#include <sys/stat.h>

#include <cstdio>

namespace brim {

namespace {

bool RegularFile(const std::string& path) {
  struct stat info {};
  // stat follows symbolic links, so a link to an entry counts, while a folder of that name does
  // not.
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void AddOnce(std::vector<std::string>& places, const std::string& place) {
  if (place.empty()) return;
  // A repeated place keeps its earlier, higher rank.
  for (const std::string& known : places) {
    if (known == place) return;
  }
  places.push_back(place);
}

}  // namespace

const std::vector<std::string>& SystemTerminfoPlaces() {
  static const std::vector<std::string> places{"/etc/terminfo", "/lib/terminfo",
                                               "/usr/share/terminfo", "/usr/lib/terminfo"};
  return places;
}

std::vector<std::string> TerminfoPlaces(const TerminfoEnvironment& environment) {
  std::vector<std::string> places;
  if (environment.terminfo) AddOnce(places, environment.terminfo);
  if (environment.home && *environment.home) {
    std::string home = environment.home;
    if (home.back() != '/') home += '/';
    AddOnce(places, home + ".terminfo");
  }
  if (environment.terminfoDirs) {
    const std::string dirs = environment.terminfoDirs;
    size_t start = 0;
    for (;;) {
      // "/a::/b" gives /a, the system places, then /b. After the last colon npos - start still
      // exceeds what is left, so substr takes the rest.
      const size_t colon = dirs.find(':', start);
      const std::string dir = dirs.substr(start, colon - start);
      if (dir.empty()) {
        for (const std::string& place : SystemTerminfoPlaces()) AddOnce(places, place);
      } else {
        AddOnce(places, dir);
      }
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  for (const std::string& place : SystemTerminfoPlaces()) AddOnce(places, place);
  if (environment.bundled) AddOnce(places, environment.bundled);
  return places;
}

std::string FindTerminfo(const std::string& term, const std::vector<std::string>& places) {
  // The name becomes part of a path, so it must not lead out of the place; term[0] below also
  // needs a character.
  if (term.empty() || term == "." || term == ".." || term.find('/') != std::string::npos) {
    return {};
  }
  char hex[3];
  // Without the cast a negative char would widen to eight hex digits and be cut to "ff".
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
  for (const std::string& place : places) {
    if (RegularFile(place + "/" + term[0] + "/" + term) ||
        RegularFile(place + "/" + hex + "/" + term)) {
      return place;
    }
  }
  return {};
}

}  // namespace brim
