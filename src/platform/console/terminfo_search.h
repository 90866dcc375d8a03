#pragma once
// Where the terminal description of the sysop's terminal is. A static build carries no
// terminfo database of its own and only the places its build host used; this looks where
// hosts of every kind keep it, so the console draws there too, or says plainly that it cannot.

#include <string>
#include <vector>

namespace brim {

// The environment that names terminfo places; a null pointer is an unset variable.
struct TerminfoEnvironment {
  const char* terminfo = nullptr;      // $TERMINFO
  const char* home = nullptr;          // $HOME, for ~/.terminfo
  const char* terminfoDirs = nullptr;  // $TERMINFO_DIRS, ':'-separated; "" is the system places
  const char* bundled = nullptr;       // the entries installed beside the program, looked at last
};

// The system places: Debian's (/etc/terminfo, /lib/terminfo, /usr/share/terminfo), then
// /usr/lib/terminfo, which some other distributions use.
const std::vector<std::string>& SystemTerminfoPlaces();

// The folders to search, in the order ncurses searches them, the system places next to last
// and the bundled entries last: the host's own entries come first.
std::vector<std::string> TerminfoPlaces(const TerminfoEnvironment& environment);

// The first of places that holds an entry for term (in places/x/xterm, or places/78/xterm as on
// file systems that ignore case), or "" when none does or term is no plain name.
std::string FindTerminfo(const std::string& term, const std::vector<std::string>& places);

}  // namespace brim
