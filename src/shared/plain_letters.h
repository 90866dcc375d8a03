#pragma once
// The plain letters of the Latin-1 and Latin Extended-A letters with diacritics (e acute and
// e grave to e, A umlaut to A, sharp s to ss, ligatures to their two letters), so that a word
// keeps its letters where the programs take only plain text: what a UTF-8 caller types, and
// what other boards write in code page 437, UTF-8 or Latin-1.

#include <string>
#include <string_view>

namespace brim {

// The character sets other systems write text in, as far as their letters go.
enum class CharacterSet {
  kCp437,  // the PC's, the default of FTN messages
  kUtf8,
  kLatin1,  // ISO 8859-1
  kOther,   // a set whose letters are not known here: its bytes above 127 are no letters
};

// The letter or letters, or "" when the character is not one of those letters.
std::string_view PlainLetters(char32_t ch);

// The text with each letter with a diacritic, written in charset, as its plain letters. Every
// other byte stays as it is (a UTF-8 character that is no such letter keeps its bytes).
std::string WithPlainLetters(std::string_view text, CharacterSet charset);

}  // namespace brim
