/*
 * Turns the text lines of a data echo message into a cleaned Oneliner, and writes such lines for
 * one post. Reading tries each line against the three keys, ignores lines that match none, and
 * gives a result only if an author, a source and at least one text remain.
 */
#include "interbbs/oneliner.h"

#include "shared/text.h"

namespace brim::ftn {

namespace {

// The value of a "Key: value" line, or nothing when the line has another key.
std::optional<std::string_view> FieldValue(std::string_view line, std::string_view key) {
  size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  line.remove_prefix(start);
  // The length test guarantees that a character follows the key before it is compared with the
  // colon.
  if (line.size() <= key.size() || line[key.size()] != ':' ||
      Upper(line.substr(0, key.size())) != Upper(key)) {
    return std::nullopt;
  }
  return line.substr(key.size() + 1);
}

}  // namespace

std::optional<Oneliner> ReadOneliner(const std::vector<std::string>& lines, CharacterSet charset) {
  Oneliner oneliner;
  bool author = false, source = false;
  for (const std::string& line : lines) {
    // The first Author line counts, even if cleaning leaves it blank; a later one matches no
    // branch and is ignored. Source works the same way.
    if (auto value = FieldValue(line, "Author"); value && !author) {
      oneliner.author = Cleaned(*value, NetworkText(charset, kOnelinerNameLimit));
      author = true;
    } else if (auto value = FieldValue(line, "Source"); value && !source) {
      oneliner.source = Cleaned(*value, NetworkText(charset, kOnelinerSourceLimit));
      source = true;
    } else if (auto value = FieldValue(line, "Oneliner"); value) {
      std::string text = Cleaned(*value, NetworkText(charset, kOnelinerTextLimit));
      // Blank texts are skipped and do not use up the limit.
      if (!text.empty() && oneliner.texts.size() < kOnelinersPerMessage) {
        oneliner.texts.push_back(std::move(text));
      }
    }
  }
  if (oneliner.author.empty() || oneliner.source.empty() || oneliner.texts.empty()) {
    return std::nullopt;
  }
  return oneliner;
}

std::vector<std::string> OnelinerLines(std::string_view author, std::string_view source,
                                       std::string_view text) {
  return {"Author: " + std::string(author), "Source: " + std::string(source),
          "Oneliner: " + std::string(text)};
}

}  // namespace brim::ftn
