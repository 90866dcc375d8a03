#pragma once
// The product name in large letters on five rows, in the two fonts the door offers: blocks
// ("[Professional]") and lines ("-> eLiTe <-").

#include <array>
#include <string>

namespace brim {

enum class TitleFont { Block = 0, Line = 1 };

// One row of the art in code page 437 bytes. In the block font's third row, the two cells of
// the accent are reported through accentStart (the 0-based column of the first), else npos.
std::string TitleArtRow(TitleFont font, int row, size_t* accentStart = nullptr);
constexpr int kTitleArtRows = 5;
constexpr size_t kTitleAccentCells = 2;

}  // namespace brim
