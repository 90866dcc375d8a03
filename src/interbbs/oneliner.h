#pragma once
// The oneliner layout that InterBBS one-liner scripts post into a data echo: a body of
// "Author: NAME", "Source: BBS" and one or more "Oneliner: TEXT" lines, empty lines between
// them or not. The fields are cleaned as a text from another board is (shared/text.h): every
// colour code off, letters made plain, only codes 32 to 125 (so no "~", which would split a
// store record), blanks trimmed, the text at most 76 characters.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/plain_letters.h"

namespace brim::ftn {

constexpr const char* kOnelinerTo = "IBBS1LINE";
constexpr const char* kOnelinerSubject = "InterBBS Oneliner";
constexpr size_t kOnelinerTextLimit = 76;
constexpr size_t kOnelinerNameLimit = 36;    // the author, as a message's From can hold it
constexpr size_t kOnelinerSourceLimit = 40;  // the board's name
constexpr size_t kOnelinersPerMessage = 10;  // further Oneliner lines of a message are dropped

struct Oneliner {
  std::string author, source;
  std::vector<std::string> texts;
  bool operator==(const Oneliner&) const = default;
};

// The oneliner the text lines hold, written in charset, cleaned; nothing when they are of
// another layout or a field is blank once cleaned.
std::optional<Oneliner> ReadOneliner(const std::vector<std::string>& lines,
                                     CharacterSet charset = CharacterSet::kCp437);
// The body's text lines for one post, as the scripts write them.
std::vector<std::string> OnelinerLines(std::string_view author, std::string_view source,
                                       std::string_view text);

}  // namespace brim::ftn
