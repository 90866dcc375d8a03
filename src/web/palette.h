#pragma once
// The PC's sixteen text colours as the web page draws them on its black background.

#include <string_view>

namespace brim::web {

// The CSS colour (#rrggbb) of PC colour 0-15 (16 and up blink: the blink is dropped). The VGA
// colours, lightened where black would hide them, so that every one keeps a contrast of at
// least 4.5:1 on the page's background; black itself shows as a dark grey.
std::string_view CssColor(int pcColor);

constexpr std::string_view kPageBackground = "#000000";

}  // namespace brim::web
