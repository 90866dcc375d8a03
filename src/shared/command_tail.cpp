/*
 * Rebuilds one string from split arguments; an empty argument between two others still adds its
 * blank.
 */
#include "shared/command_tail.h"

#include "shared/text.h"

namespace brim {

std::string CommandTail(const std::vector<std::string_view>& arguments) {
  std::string tail;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += arguments[i];
  }
  return Upper(TrimLeadingBlanks(tail));
}

}  // namespace brim
