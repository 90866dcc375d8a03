/*
 * Turns the store's record lines and the configuration into the data of a web page's board.
 * ViewOfBoard picks the last lines the board would show, parses them and gives each post an id
 * hashed by UuidUrn from its visible content. MachineDate stands apart and rewrites a stored date
 * as year-month-day.
 */
#include "web/board_view.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>

#include "shared/store.h"
#include "shared/text.h"

namespace brim::web {

namespace {

constexpr size_t kPosterShown = 40;  // the board's cut of a poster's name

// Takes the starting hash so that a second pass can be seeded from the first. The unsigned cast
// keeps bytes above 127 from sign-extending and changing the result.
uint64_t Fnv1a(std::string_view bytes, uint64_t hash) {
  for (char ch : bytes) {
    hash ^= static_cast<unsigned char>(ch);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// Guards substr, which throws when from lies past the end; a short text gives an empty part
// instead.
std::string_view Part(std::string_view text, size_t from, size_t count) {
  return from < text.size() ? text.substr(from, count) : std::string_view();
}

// month must be 1 to 12, as it indexes the table. 1900 has 28 days in February, 2000 has 29.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

// Equal bytes give equal ids. The masks overwrite six bits, so the third group starts with 8 and
// the fourth with 8, 9, a or b.
std::string UuidUrn(std::string_view bytes) {
  uint64_t high = Fnv1a(bytes, 0xcbf29ce484222325ULL);
  uint64_t low = Fnv1a(bytes, high ^ 0x9e3779b97f4a7c15ULL);
  high = (high & ~0xF000ULL) | 0x8000ULL;            // version 8
  low = (low & ~(0xC0ULL << 56)) | (0x80ULL << 56);  // the RFC's variant
  char text[64];
  std::snprintf(text, sizeof text, "urn:uuid:%08x-%04x-%04x-%04x-%012llx",
                static_cast<unsigned>(high >> 32), static_cast<unsigned>((high >> 16) & 0xFFFF),
                static_cast<unsigned>(high & 0xFFFF), static_cast<unsigned>(low >> 48),
                static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
  return text;
}

std::string MachineDate(std::string_view fileDate) {
  const int month = std::clamp(WholeValue(ValueOf(Part(fileDate, 0, 2))), 1, 12);
  const int year = std::clamp(WholeValue(ValueOf(Right(fileDate, 4))), 1, 9999);
  // The day comes last because its limit needs the clamped month and year: "02-31-2024" becomes
  // "2024-02-29".
  const int day =
      std::clamp(WholeValue(ValueOf(Part(fileDate, 3, 2))), 1, DaysInMonth(year, month));
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

WebBoard ViewOfBoard(std::span<const std::string> usableLines, const ConfigSettings& config,
                     int currentYear) {
  WebBoard board;
  board.topic = Cleaned(config.topic);
  board.hiddenNames = SwitchesHideNames(config.commandLine);
  board.lineColors = config.lineColors;
  // The index of the last line, not the number of lines.
  const int count = static_cast<int>(usableLines.size()) - 1;
  std::map<std::string, int> seen;  // how often each record came before
  for (int i = FirstShownLine(count, BoardShowCount(board.hiddenNames)); i <= count; ++i) {
    auto record =
        AutoMessageStore::ParseBoardRecord(usableLines[static_cast<size_t>(i)], currentYear);
    if (!record) continue;
    WebPost post;
    if (!board.hiddenNames) post.poster = Left(record->Poster, kPosterShown);
    post.fileDate = record->PostDate;
    post.text = record->Text;
    // A board that hides the names gives none away through its ids either.
    const std::string key = post.poster + '\x1f' + post.fileDate + '\x1f' + post.text;
    // The running number keeps identical records apart: the first twin hashes with 0, the next
    // with 1. The \x1f separators keep text from sliding between fields unnoticed.
    post.id = UuidUrn(key + '\x1f' + std::to_string(seen[key]++));
    board.posts.push_back(std::move(post));
  }
  return board;
}

}  // namespace brim::web
