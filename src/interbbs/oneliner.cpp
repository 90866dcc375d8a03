#include "interbbs/oneliner.h"

#include "shared/text.h"

namespace brim::ftn {

namespace {

bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

// The value of a "Key: value" line, or nothing when the line has another key.
std::optional<std::string_view> FieldValue(std::string_view line, std::string_view key) {
  size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  line.remove_prefix(start);
  if (line.size() <= key.size() || line[key.size()] != ':' ||
      Upper(line.substr(0, key.size())) != Upper(key)) {
    return std::nullopt;
  }
  return line.substr(key.size() + 1);
}

}  // namespace

std::string WithoutPipeCodes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '|' && i + 2 < text.size()) {
      const char a = text[i + 1], b = text[i + 2];
      const bool colour = IsDigit(a) && IsDigit(b) && (a - '0') * 10 + (b - '0') <= 23;
      const bool xx = (a == 'X' || a == 'x') && (b == 'X' || b == 'x');
      if (colour || xx) {
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string CleanedField(std::string_view text, size_t limit) {
  return Cleaned(WithoutPipeCodes(text), CleanOptions{.highest = 125, .limit = limit});
}

std::optional<Oneliner> ReadOneliner(const std::vector<std::string>& lines) {
  Oneliner oneliner;
  bool author = false, source = false;
  for (const std::string& line : lines) {
    if (auto value = FieldValue(line, "Author"); value && !author) {
      oneliner.author = CleanedField(*value, kOnelinerNameLimit);
      author = true;
    } else if (auto value = FieldValue(line, "Source"); value && !source) {
      oneliner.source = CleanedField(*value, kOnelinerSourceLimit);
      source = true;
    } else if (auto value = FieldValue(line, "Oneliner"); value) {
      std::string text = CleanedField(*value, kOnelinerTextLimit);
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
