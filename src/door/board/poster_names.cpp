#include "door/board/poster_names.h"

#include <algorithm>

#include "shared/text.h"

namespace brim {

namespace {

constexpr size_t kLogPosterLength = 24;

// The first name cut to firstCut, a blank and the last name; the whole first name when there
// is no last name.
std::string Joined(std::string_view first, size_t firstCut, std::string_view last) {
  if (last.empty()) return std::string(first);
  return Left(first, firstCut) + " " + std::string(last);
}

std::string KnownOr(std::string name) {
  name = Left(name, kLogPosterLength);
  if (name.find_first_not_of(' ') == std::string::npos) return "UNKNOWN";
  return name;
}

}  // namespace

std::string StorePosterName(std::string_view fullFirst, std::string_view fullLast) {
  std::string name = Joined(fullFirst, 38, fullLast);
  std::replace(name.begin(), name.end(), '~', ' ');
  return name;
}

std::string LogPosterName(std::string_view fullFirst, std::string_view fullLast) {
  return KnownOr(Joined(fullFirst, 22, fullLast));
}

std::string TurnedDownPosterName(std::string_view firstName, std::string_view lastName,
                                 std::string_view fullLast) {
  return KnownOr(lastName.empty() ? std::string(firstName)
                                  : Joined(firstName, firstName.size(), fullLast));
}

}  // namespace brim
