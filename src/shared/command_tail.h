#pragma once
// The door's command tail, as a BBS passes it: the program's arguments joined by blanks,
// without leading blanks, in upper case.

#include <string>
#include <string_view>
#include <vector>

namespace brim {

std::string CommandTail(const std::vector<std::string_view>& arguments);

}  // namespace brim
