#pragma once
// The help screen's key prompt: a strip of random characters that runs leftwards up to its
// closing bracket, and a smiley that winks now and then.

#include <string>

namespace brim {

class KeyPromptStrip {
 public:
  // What a character does to the smiley's eye.
  enum class Eye { kSame, kDim, kBright };

  explicit KeyPromptStrip(size_t width) : width_(width) {}
  // Adds a character at the right end, keeping the last width characters. The fourth blank
  // while the eye is open dims it; a "|" while it is dim opens it again.
  Eye Add(char ch);
  const std::string& Text() const { return text_; }

 private:
  size_t width_;
  std::string text_;
  int blanks_ = 0;
  bool winking_ = false;
};

}  // namespace brim
