/*
 * Reads the door's posts back out of the activity log and tells new ones from those seen before.
 * ReadDoorPost turns two neighbouring lines into a post, PostKey reduces it to a key, and
 * ReadDoorPosts runs both over the log from the place a LogMark gives. The mark it hands back is
 * where the next scan has to start. LogEnd makes a mark that passes over what the log already
 * holds.
 */
#include "interbbs/door_posts.h"

#include <algorithm>
#include <set>
#include <utility>

#include "interbbs/key_hash.h"
#include "shared/cp437.h"
#include "shared/dates.h"
#include "shared/files.h"
#include "shared/product.h"
#include "shared/text.h"

namespace brim::ftn {

namespace {

constexpr size_t kLineWidth = 80;
// Offsets from 0 in the top line: the stamp fills 19 cells, the time 8 and two more lead to the
// date at 29, whose 11 cells and the 13 of "  Posted By: " lead to 53.
constexpr size_t kTimeAt = 19, kDateAt = 29, kPosterAt = 53;

// The letter O counts as a zero, so "1O" reads as 10; any other character that is no digit gives
// -1. There is no bounds check: at + count must lie within the text.
int Digits(std::string_view text, size_t at, size_t count) {
  int value = 0;
  for (size_t i = at; i < at + count; ++i) {
    char ch = text[i] == 'O' ? '0' : text[i];
    if (ch < '0' || ch > '9') return -1;
    value = value * 10 + (ch - '0');
  }
  return value;
}

// "Jan.O5.1996", with every zero written as O.
std::optional<CivilDate> LogDate(std::string_view text) {
  if (text[3] != '.' || text[6] != '.') return std::nullopt;
  int month = 0;
  for (int m = 1; m <= 12; ++m) {
    if (Left(MonthName(m), 3) == text.substr(0, 3)) month = m;
  }
  CivilDate date{Digits(text, 7, 4), month, Digits(text, 4, 2)};
  if (month == 0 || date.day < 1 || date.day > 31 || date.year < 0) return std::nullopt;
  return date;
}

}  // namespace

std::optional<DoorPost> ReadDoorPost(std::string_view top, std::string_view text) {
  const std::string stamp = std::string(1, cp437::kLightDownRight) +
                            Repeat(cp437::kLightHorizontal, 2) + " " + kProductName + " " +
                            kVersionText + "  ";
  // The lengths are tested first, since the fixed offsets below hold only in lines of exactly 80
  // cells.
  if (top.size() != kLineWidth || text.size() != kLineWidth || !top.starts_with(stamp) ||
      top.substr(kDateAt + 11, 13) != "  Posted By: " || top.back() != cp437::kLightDownLeft ||
      text[0] != cp437::kLightUpRight || text[1] != ' ' || text.back() != cp437::kLightUpLeft) {
    return std::nullopt;
  }
  DoorPost post;
  std::optional<CivilDate> date = LogDate(top.substr(kDateAt, 11));
  post.at.hour = Digits(top, kTimeAt, 2);
  post.at.minute = Digits(top, kTimeAt + 3, 2);
  post.at.second = Digits(top, kTimeAt + 6, 2);
  if (!date || post.at.hour < 0 || post.at.minute < 0 || post.at.second < 0) return std::nullopt;
  post.at.date = *date;
  // The poster, a blank, and the rule up to the corner.
  std::string_view poster = top.substr(kPosterAt, kLineWidth - 1 - kPosterAt);
  while (!poster.empty() && poster.back() == cp437::kLightHorizontal) poster.remove_suffix(1);
  // What is left must end in the blank that parts the name from the rule.
  if (poster.empty() || poster.back() != ' ') return std::nullopt;
  poster.remove_suffix(1);
  post.poster = std::string(poster);
  post.text = TrimBlanks(text.substr(2, kLineWidth - 3));
  if (post.text.empty()) return std::nullopt;
  return post;
}

std::string PostKey(const DoorPost& post) {
  const Moment& at = post.at;
  // Date and time go in as plain numbers: 5 January 1996, 9:05:30 gives 19960105 and 90530.
  return KeyHash()
      .Add(std::to_string(at.date.year * 10000 + at.date.month * 100 + at.date.day))
      .Add(std::to_string(at.hour * 10000 + at.minute * 100 + at.second))
      .Add(post.poster)
      .Add(post.text)
      .Text();
}

LogMark LogEnd(const std::filesystem::path& log) {
  LogMark end;
  RedoWhenStale([&] {
    end = LogMark{};
    ForEachLine(log, kMaxLineBytes, [&](std::string& line) {
      if (end.lines++ == 0) end.header = line;
      return true;
    });
  });
  return end;
}

LogReading ReadDoorPosts(const std::filesystem::path& log, const LogMark& from, size_t limit) {
  const std::set<std::string> known(from.recent.begin(), from.recent.end());
  LogReading reading;
  std::vector<std::pair<size_t, std::string>> keys;  // each post read: its top line, its key
  // Posts whose box starts at line `first` or later (line 0 is the header).
  auto read = [&](size_t first) {
    RedoWhenStale([&] {
      // Each try starts afresh, or a repeated read would count the same posts twice.
      reading = LogReading{};
      keys.clear();
      size_t index = 0;
      std::string previous;
      ForEachLine(log, kMaxLineBytes, [&](std::string& line) {
        if (index == 0 && line != from.header) first = 1;
        if (index == 0) reading.end.header = line;
        std::optional<DoorPost> post;
        if (index > first) post = ReadDoorPost(previous, line);
        if (post) {
          keys.emplace_back(index - 1, PostKey(*post));
          // A known post is not reported again, but its key stays in keys so that the next mark
          // still knows it.
          if (!known.contains(keys.back().second)) reading.posts.push_back(std::move(*post));
        }
        previous = std::move(line);
        reading.end.lines = ++index;
        return reading.posts.size() < limit;
      });
    });
    // The next mark knows the posts of the last lines read: every one of them, so a log whose
    // entries stand closer than a door writes them covers fewer lines.
    const size_t end = reading.end.lines;
    // This from is a line number and hides the mark of the same name. With end at 1000 and first
    // at 500 it is 700; with first at 900 it is 900, as lines before first were not searched for
    // posts.
    size_t from = end - (end > first ? std::min(kRecentLines, end - first) : 0);
    size_t kept = 0;
    for (auto at = keys.rbegin(); at != keys.rend() && at->first >= from; ++at) {
      // The walk goes from the newest key back. At the 101st, at - 1 is the 100th newest, whose
      // top line becomes the new start; that ends the loop, as the 101st lies before it.
      if (++kept > kMostRecent) from = (at - 1)->first;
    }
    reading.end.covered = end - from;
    for (auto& [line, key] : keys) {
      if (line >= from) reading.end.recent.push_back(std::move(key));
    }
  };
  const auto before = [&](size_t lines) {
    return std::max<size_t>(lines - std::min(lines, from.covered), 1);
  };
  read(before(from.lines));
  // The same header with fewer lines means the log was cut back, and the first pass began too far
  // on. With a mark of 500 lines, 300 of them covered, it began at 200; a log of 450 lines is read
  // again from 150.
  if (reading.end.header == from.header && reading.end.lines < from.lines) {
    read(before(reading.end.lines));
  }
  return reading;
}

}  // namespace brim::ftn
