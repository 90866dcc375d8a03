#include "web/palette.h"

#include <array>

namespace brim::web {

namespace {

// The VGA text colours where they reach 4.5:1 on black; blue, red, magenta, brown, dark grey
// and light blue are lightened to the least that does, black to a grey.
constexpr std::array<std::string_view, 16> kColors = {
    "#767676", "#6666ff", "#00aa00", "#00aaaa", "#ff3c3c", "#d040d0", "#c86400", "#aaaaaa",
    "#8a8a8a", "#7878ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
};

}  // namespace

std::string_view CssColor(int pcColor) {
  return kColors[static_cast<size_t>(pcColor) & 15];
}

}  // namespace brim::web
