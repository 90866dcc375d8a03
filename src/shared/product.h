#pragma once
// The door's name and version as it writes them on screens and in its log files.

namespace brim {

constexpr const char* kProductName = "BRIMQUILL";
constexpr const char* kVersionText = "1.O";  // the digit 1, a point, the capital letter O
constexpr const char* kCreditText = " - AutoMessage Door";

}  // namespace brim
