// A field of a message from another board, cleaned as the toss cleans it, in each character
// set: what is left is printable, holds no "~", no escape and no pipe code, fits its limit, and
// cleaning it again changes nothing.

#include <cstdint>
#include <string>

#include "fuzz_file.h"
#include "shared/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brim::fuzz::Check;
  const std::string raw(reinterpret_cast<const char*>(data), size);
  for (brim::CharacterSet charset : {brim::CharacterSet::kCp437, brim::CharacterSet::kUtf8,
                                     brim::CharacterSet::kLatin1, brim::CharacterSet::kOther}) {
    const brim::CleanOptions options = brim::NetworkText(charset, 76);
    const std::string text = brim::Cleaned(raw, options);
    Check(text.size() <= 76);
    for (char ch : text) {
      const auto byte = static_cast<unsigned char>(ch);
      Check(byte >= 32 && byte <= 125);
    }
    Check(text.empty() || (text.front() != ' ' && text.back() != ' '));
    Check(brim::Cleaned(text, options) == text);
  }
  return 0;
}
