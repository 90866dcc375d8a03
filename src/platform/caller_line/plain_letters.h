#pragma once
// The plain letters of the Latin-1 and Latin Extended-A letters with diacritics (e acute and
// e grave to e, A umlaut to A, sharp s to ss, ligatures to their two letters), so that what a
// UTF-8 caller types keeps its words where the door takes only plain text.

#include <string_view>

namespace brim {

// The letter or letters, or "" when the character is not one of those letters.
std::string_view PlainLetters(char32_t ch);

}  // namespace brim
