/*
 * Splits a store line at its first two "~" into name, date and message, and returns them cut for
 * the table, or nothing when a separator is missing or the date is out of range. Further "~" stay
 * in the message, and an empty name does not make a line invalid.
 */
#include "utilities/check_record.h"

#include "shared/text.h"

namespace brim {

namespace {

std::string_view Mid(std::string_view text, size_t start, size_t count) {
  return start < text.size() ? text.substr(start, count) : std::string_view();
}

}  // namespace

std::optional<ListedRecord> CheckRecord(std::string_view line, int currentYear) {
  const size_t first = line.find('~');
  ListedRecord record;
  record.name =
      Left(line.substr(0, first == std::string_view::npos ? line.size() : first), kListedNameLimit);
  record.name = TrimBlanks(record.name);
  if (record.name.empty()) record.name = "UNKNOWN";
  if (first == std::string_view::npos) return std::nullopt;
  const std::string_view rest = line.substr(first + 1);
  const size_t second = rest.find('~');
  if (second == std::string_view::npos) return std::nullopt;
  record.date = Left(rest.substr(0, second), 10);
  // Reads by position: "03-15-2024" gives 3, 15 and 2024. Where the date ends before a part
  // begins, Mid gives "", which counts as 0 and fails the check.
  const double month = ValueOf(Mid(record.date, 0, 2));
  const double day = ValueOf(Mid(record.date, 3, 2));
  const double year = ValueOf(Right(record.date, 4));
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < currentYear - 1) {
    return std::nullopt;
  }
  record.message = TrimBlanks(rest.substr(second + 1));
  if (record.message.size() > kListedMessageLimit) {
    record.message.resize(kListedMessageLimit);
    record.cut = true;
  }
  return record;
}

}  // namespace brim
