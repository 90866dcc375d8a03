#pragma once
// ncursesw as the terminal view reaches it. A dynamic build loads the library when the first
// console terminal is opened, not with the program: a door that runs headless, as a BBS
// usually starts it, then never maps ncursesw and libtinfo, whose pages and relocations every
// node would pay at each start (bench/visit_cpu, bench/node_memory). The view calls the
// functions curses.h declares; in a dynamic build, curses_library.cpp defines them as calls
// into the loaded library. A static build links the library in (BRIM_CURSES_LINKED).
//
// The library's variables are read through the functions below. The curses.h macros that name
// stdscr (refresh, move, erase, ...) read the variable itself, so the view uses the w-forms
// with Stdscr() instead; the link fails on a curses function or variable left out here.

#include <curses.h>

#include <string>

namespace brim::curses {

// True once the library is there; false, with why (the library and the system's reason), when
// it cannot be loaded. Nothing below may be used before it returned true.
bool Load(std::string& why);

WINDOW* Stdscr();
WINDOW* Curscr();
int Lines();
int Cols();
int Colors();
int ColorPairs();

}  // namespace brim::curses
