// The filter word file's reader: any bytes give at most 999 words of at most 30 printable
// characters, none of them blanks only, and the scan of a post with them stays within the post.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shared/filter_words.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  brim::FilterFileReader reader;
  // Lines split at LF only, so that CRs and every other byte reach the reader too.
  while (!bytes.empty()) {
    size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (!reader.Take(line)) break;
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
  }
  Check(reader.Words().size() <= static_cast<size_t>(brim::kMaxCustomWords));
  for (const std::string& word : reader.Words()) {
    Check(!word.empty() && word.size() <= brim::kFilterWordLength);
    Check(word.find_first_not_of(' ') != std::string::npos);
    for (char ch : word) Check(ch >= 32 && ch <= 126);
  }
  brim::FilterList list;
  list.CustomWords = reader.Words();
  const std::string post = brim::FoldText("Big party at 555-1234, be there!", false) + " ";
  brim::ScanVerdict verdict = brim::ScanForWords(list, {}, post);
  if (verdict.category != 0) {
    Check(verdict.hit.start >= 1 && verdict.hit.length >= 0);
    Check(static_cast<size_t>(verdict.hit.start + verdict.hit.length - 1) <= post.size());
  }
  return 0;
}
