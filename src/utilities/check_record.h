#pragma once
// The listing's check of one store line, and the parts of it the table shows.

#include <optional>
#include <string>
#include <string_view>

namespace brim {

struct ListedRecord {
  std::string name;     // at most 9 characters, "UNKNOWN" for none
  std::string date;     // the first 10 characters of the date field
  std::string message;  // at most 46 characters
  bool cut = false;     // the message was longer
  bool operator==(const ListedRecord&) const = default;
};

constexpr size_t kListedNameLimit = 9;
constexpr size_t kListedMessageLimit = 46;

// Nothing when the line is not a record to keep: no date field, a month outside 1 to 12, a day
// outside 1 to 31, or a year before the one before currentYear.
std::optional<ListedRecord> CheckRecord(std::string_view line, int currentYear);

}  // namespace brim
