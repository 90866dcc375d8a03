/*
 * Gives the terminal view the same curses calls in two kinds of build. Where the library is linked
 * in, Load has nothing to do and the small accessors read its variables directly. Otherwise Load
 * opens the shared library and fills a table with the addresses of its functions and variables,
 * and functions defined here under their curses.h names pass each call on through that table. Load
 * must succeed first, since the table holds null pointers until then.
 */
#include "platform/console/curses_library.h"

#if BRIM_CURSES_LINKED

namespace brim::curses {

bool Load(std::string&) {
  return true;
}
WINDOW* Stdscr() {
  return stdscr;
}
WINDOW* Curscr() {
  return curscr;
}
int Lines() {
  return LINES;
}
int Cols() {
  return COLS;
}
int Colors() {
  return COLORS;
}
int ColorPairs() {
  return COLOR_PAIRS;
}

}  // namespace brim::curses

#else

#include <dlfcn.h>

#include <cassert>

// The library's functions the view calls, each defined below as a call through this table.
#define BRIM_CURSES_FUNCTIONS(X) \
  X(newterm)                     \
  X(set_term)                    \
  X(delscreen)                   \
  X(endwin)                      \
  X(tigetstr)                    \
  X(wrefresh)                    \
  X(wnoutrefresh)                \
  X(doupdate)                    \
  X(werase)                      \
  X(wmove)                       \
  X(wadd_wch)                    \
  X(waddnstr)                    \
  X(setcchar)                    \
  X(wattrset)                    \
  X(raw)                         \
  X(noecho)                      \
  X(nonl)                        \
  X(intrflush)                   \
  X(typeahead)                   \
  X(keypad)                      \
  X(clearok)                     \
  X(curs_set)                    \
  X(has_colors)                  \
  X(start_color)                 \
  X(assume_default_colors)       \
  X(init_pair)                   \
  X(resizeterm)                  \
  X(beep)

namespace brim::curses {

namespace {

// The ABI's name, as the shared library's package installs it (libncursesw6); ncursesw opens
// libtinfo itself.
constexpr const char* kLibrary = "libncursesw.so.6";

// Each slot takes its type from the curses.h declaration, so wmove becomes a pointer to a function
// with exactly wmove's signature. The variables are kept as addresses because the library goes on
// changing their values after Load.
struct Library {
#define BRIM_CURSES_SLOT(name) decltype(&::name) name = nullptr;
  BRIM_CURSES_FUNCTIONS(BRIM_CURSES_SLOT)
#undef BRIM_CURSES_SLOT
  WINDOW** stdscr = nullptr;
  WINDOW** curscr = nullptr;
  int* lines = nullptr;
  int* cols = nullptr;
  int* colors = nullptr;
  int* colorPairs = nullptr;
};

Library library;
bool loaded = false;

// The address of a symbol of the library; false, with why, when it has none of that name.
template <typename T>
bool Find(void* handle, const char* name, T& slot, std::string& why) {
  slot = reinterpret_cast<T>(dlsym(handle, name));
  if (slot == nullptr) why = std::string(kLibrary) + " has no " + name;
  return slot != nullptr;
}

}  // namespace

bool Load(std::string& why) {
  // A repeated call leaves why untouched and opens no second handle.
  if (loaded) return true;
  // RTLD_NOW resolves the library's undefined functions here, so a broken installation fails in
  // Load and not at some later drawing call. RTLD_LOCAL keeps its names from serving libraries
  // loaded later.
  void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    why = error ? error : std::string("cannot load ") + kLibrary;
    return false;
  }
  // Filled apart from the shared table, so a lookup that fails halfway leaves library as it was.
  Library found;
  bool all = true;
// Once a lookup fails, && skips the rest, so why names the first missing symbol.
#define BRIM_CURSES_FIND(name) all = all && Find(handle, #name, found.name, why);
  BRIM_CURSES_FUNCTIONS(BRIM_CURSES_FIND)
#undef BRIM_CURSES_FIND
  all = all && Find(handle, "stdscr", found.stdscr, why) &&
        Find(handle, "curscr", found.curscr, why) && Find(handle, "LINES", found.lines, why) &&
        Find(handle, "COLS", found.cols, why) && Find(handle, "COLORS", found.colors, why) &&
        Find(handle, "COLOR_PAIRS", found.colorPairs, why);
  if (!all) {
    // The addresses already found may become invalid once the handle is closed; found is
    // discarded, and a later Load starts afresh.
    dlclose(handle);
    return false;
  }
  // The handle is not closed after this, which keeps the library mapped and the copied addresses
  // valid until the process ends.
  library = found;
  loaded = true;
  return true;
}

// Read anew at each call: newterm and set_term change the library's stdscr, so a copy made in Load
// would go stale.
WINDOW* Stdscr() {
  assert(loaded);
  return *library.stdscr;
}
WINDOW* Curscr() {
  assert(loaded);
  return *library.curscr;
}
// resizeterm updates this value, hence the read through the pointer each time.
int Lines() {
  assert(loaded);
  return *library.lines;
}
int Cols() {
  assert(loaded);
  return *library.cols;
}
int Colors() {
  assert(loaded);
  return *library.colors;
}
int ColorPairs() {
  assert(loaded);
  return *library.colorPairs;
}

}  // namespace brim::curses

// The functions as curses.h declares them (a signature that differs would not link), each a
// call into the loaded library.
using brim::curses::library;

// The inner name is the table's member, not this function, so the call reaches the loaded library
// and does not recurse.
SCREEN* newterm(const char* type, FILE* out, FILE* in) {
  return library.newterm(type, out, in);
}
SCREEN* set_term(SCREEN* screen) {
  return library.set_term(screen);
}
void delscreen(SCREEN* screen) {
  library.delscreen(screen);
}
int endwin() {
  return library.endwin();
}
char* tigetstr(const char* name) {
  return library.tigetstr(name);
}
int wrefresh(WINDOW* window) {
  return library.wrefresh(window);
}
int wnoutrefresh(WINDOW* window) {
  return library.wnoutrefresh(window);
}
int doupdate() {
  return library.doupdate();
}
int werase(WINDOW* window) {
  return library.werase(window);
}
int wmove(WINDOW* window, int row, int col) {
  return library.wmove(window, row, col);
}
int wadd_wch(WINDOW* window, const cchar_t* wide) {
  return library.wadd_wch(window, wide);
}
int waddnstr(WINDOW* window, const char* text, int count) {
  return library.waddnstr(window, text, count);
}
int setcchar(cchar_t* wide, const wchar_t* text, const attr_t attrs, NCURSES_PAIRS_T pair,
             const void* options) {
  return library.setcchar(wide, text, attrs, pair, options);
}
int wattrset(WINDOW* window, int attrs) {
  return library.wattrset(window, attrs);
}
int raw() {
  return library.raw();
}
int noecho() {
  return library.noecho();
}
int nonl() {
  return library.nonl();
}
int intrflush(WINDOW* window, bool on) {
  return library.intrflush(window, on);
}
int typeahead(int fd) {
  return library.typeahead(fd);
}
int keypad(WINDOW* window, bool on) {
  return library.keypad(window, on);
}
int clearok(WINDOW* window, bool on) {
  return library.clearok(window, on);
}
int curs_set(int visibility) {
  return library.curs_set(visibility);
}
bool has_colors() {
  return library.has_colors();
}
int start_color() {
  return library.start_color();
}
int assume_default_colors(int fg, int bg) {
  return library.assume_default_colors(fg, bg);
}
int init_pair(NCURSES_PAIRS_T pair, NCURSES_COLOR_T fg, NCURSES_COLOR_T bg) {
  return library.init_pair(pair, fg, bg);
}
int resizeterm(int rows, int cols) {
  return library.resizeterm(rows, cols);
}
int beep() {
  return library.beep();
}

#endif
