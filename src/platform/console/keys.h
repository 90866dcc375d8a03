#pragma once
// A key as the door's loops see it: "" (nothing), one byte (an ordinary key, or a byte from the
// caller), or byte 0 followed by a PC scan code (an extended key of the local keyboard).

#include <string>

namespace brim {

using Key = std::string;

namespace scan {
constexpr unsigned char kF1 = 59;  // F1-F9 are 59-67
constexpr unsigned char kF9 = 67;
constexpr unsigned char kF10 = 68;
constexpr unsigned char kHome = 71;
constexpr unsigned char kUp = 72;
constexpr unsigned char kPageUp = 73;
constexpr unsigned char kLeft = 75;
constexpr unsigned char kRight = 77;
constexpr unsigned char kEnd = 79;
constexpr unsigned char kDown = 80;
constexpr unsigned char kPageDown = 81;
constexpr unsigned char kInsert = 82;
constexpr unsigned char kDelete = 83;
constexpr unsigned char kAltF10 = 113;
constexpr unsigned char kF11 = 133;
constexpr unsigned char kF12 = 134;
constexpr unsigned char kAltF11 = 139;
constexpr unsigned char kAltF12 = 140;
constexpr unsigned char kAltC = 46;
}  // namespace scan

inline Key ExtendedKey(unsigned char code) {
  return Key{'\0', static_cast<char>(code)};
}
inline bool IsExtended(const Key& key) {
  return key.size() == 2 && key[0] == '\0';
}
inline bool IsExtended(const Key& key, unsigned char code) {
  return IsExtended(key) && static_cast<unsigned char>(key[1]) == code;
}
// The function key number 1-9 of an extended F1-F9 key, or 0.
inline int MacroKeyNumber(const Key& key) {
  if (!IsExtended(key)) return 0;
  auto code = static_cast<unsigned char>(key[1]);
  return code >= scan::kF1 && code <= scan::kF9 ? code - scan::kF1 + 1 : 0;
}

constexpr char kBackspace = 8;
constexpr char kTab = 9;
constexpr char kEnter = 13;
constexpr char kEscape = 27;

}  // namespace brim
