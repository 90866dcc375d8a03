#pragma once
// A key that tells a message or a post from every other by its parts: FNV-1a over them, each
// part ended by a byte that no text holds, written "#" and 16 hex digits. The toss keys a
// message without a MSGID so, and the scan the posts it read last.

#include <cstdint>
#include <string>
#include <string_view>

namespace brim::ftn {

class KeyHash {
 public:
  KeyHash& Add(std::string_view part);
  std::string Text() const;
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 14695981039346656037ULL;
};

}  // namespace brim::ftn
