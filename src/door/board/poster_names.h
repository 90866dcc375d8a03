#pragma once
// The caller's name as each file records it.

#include <string>
#include <string_view>

namespace brim {

// The store record's poster: the first 38 characters of the first name, a blank and the last
// name, or the whole first name when there is no last name (the store cuts it to 80). A "~" would
// split the record, so it is written as a blank.
std::string StorePosterName(std::string_view fullFirst, std::string_view fullLast);
// The log's poster for a saved post: the first 22 characters of the first name, a blank and the
// last name (or the whole first name), cut to 24; "UNKNOWN" when nothing but blanks is left.
std::string LogPosterName(std::string_view fullFirst, std::string_view fullLast);
// The poster of a turned-down post: the shortened first name, and a blank and the full last
// name when the shortened last name is not empty; cut to 24, "UNKNOWN" when blank.
std::string TurnedDownPosterName(std::string_view firstName, std::string_view lastName,
                                 std::string_view fullLast);

}  // namespace brim
