#pragma once
// A note of one line over a row of the local screen while a wait leaves the screen standing,
// and the row given back as it was once the wait is over. The cursor's place and the colours
// of the writes around it are left as they were.

#include <string_view>
#include <vector>

#include "platform/console/local_screen.h"

namespace brim {

class RowNote {
 public:
  RowNote(LocalScreen& screen, int row) : screen_(screen), row_(row) {}

  // The row blanked, then the mark in markColor, a blank and the text in white, on black, cut
  // to end before the row's last cell. The row as it was is kept the first time.
  void Show(char mark, int markColor, std::string_view text);
  // The row as it was before the first Show; nothing when none was shown.
  void Restore();

 private:
  LocalScreen& screen_;
  int row_;
  std::vector<Cell> kept_;
};

}  // namespace brim
