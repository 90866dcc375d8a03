#pragma once
// The random maker's built-in data: the month names, then first names, last names and
// taglines, held as lines of at most 130 characters that begin with a blank and separate their
// items by commas.

#include <optional>
#include <span>
#include <string>

namespace brim {

constexpr int kMakerMonthItems = 12;
constexpr int kFirstNameCount = 286;
constexpr int kLastNameCount = 390;
constexpr int kTaglineCount = 216;

std::span<const char* const> MakerDataLines();

// Reads the data item by item: blanks are skipped, an item runs to the next comma or the end
// of its line, and the next one starts after the comma or on the next line.
class MakerDataReader {
 public:
  explicit MakerDataReader(std::span<const char* const> lines) : lines_(lines) {}
  // The next item; nothing at the end of the data.
  std::optional<std::string> Next();

 private:
  std::span<const char* const> lines_;
  size_t line_ = 0, pos_ = 0;
};

}  // namespace brim
