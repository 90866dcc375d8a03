#pragma once
// The product's title in its two fonts, five rows each, as code page 437 cells.

#include <array>
#include <string>
#include <string_view>

namespace brim {

// The block font: upper half blocks with one two-cell accent of lower half blocks in row 3.
// Every row starts in column 1.
constexpr int kTitleAccentCell = 32;  // the accent's first cell in row 3
std::string BlockTitleRow(int row);   // row 1-5

// The line font. Locally rows 1-3 start in column 8 and rows 4-5 in column 7; the caller's
// rows start two columns further left.
std::string LineTitleRow(int row);  // row 1-5
int LineTitleColumn(int row);       // the local start column

// The cells with every run of 5 to 40 blanks sent as a cursor move to the right.
std::string WithCursorSkips(std::string_view cells);

}  // namespace brim
