#pragma once
// The board's filter as a caller's post meets it: the built-in categories that the
// configuration's default switches leave on (/R, /R1 to /R4), and the sysop's words from
// "BQFILTER.DAT". The board's window follows the same switches (/U shows 9 records).

#include <array>
#include <string_view>

#include "shared/files.h"
#include "shared/filter_words.h"
#include "shared/store.h"

namespace brim::ftn {

struct BoardFilter {
  FilterList list;
  std::array<bool, 5> scanOff{};
  int boardShowCount = BoardShowCount(false);  // records kept besides the newest
};

// The switches' part that matters to posts from the network.
BoardFilter FilterForSwitches(std::string_view switches);
// Reads BRIMQUIL.CFG and BQFILTER.DAT.
BoardFilter LoadBoardFilter(const WorkDir& dir);
// The category a post's text hits (1-5), or 0.
int FilterCategory(const BoardFilter& filter, std::string_view text);
// kCustomCategory when a poster's name or board holds one of the sysop's own words, or 0. The
// built-in lists stay on the text alone: place and board names trip them.
int NameCategory(const BoardFilter& filter, std::string_view name);

}  // namespace brim::ftn
