#include "utilities/title_art.h"

#include <cassert>

#include "shared/cp437.h"

namespace brim {

namespace {

// Drawn with stand-ins for the bytes above 127: '#' a full block, '^' an upper half block,
// ',' a lower half block, '%' the accent (a lower half block in another colour), '!' a light
// vertical line.
constexpr std::array<const char*, kTitleArtRows> kBlockRows{
    "#^^^,  #^^^,  ^#^  #,   ,#  ,#^^^#,  #   #  ^#^  #      #",
    "#,,,^  #,,,^   #   #^, ,^#  #     #  #   #   #   #      #",
    "#^^^,  #^^#,   #   #  ^  #  #   %%#  #   #   #   #      #",
    "#   #  #   #   #   #     #  #    ^#, #   #   #   #      #",
    "^^^^   ^   ^  ^^^  ^     ^   ^^^^  ^  ^^^   ^^^  ^^^^^  ^^^^^",
};

constexpr std::array<const char*, kTitleArtRows> kLineRows{
    " ___    ___     _   _    _    ___    _   _   _   _       _",
    "! _ \\  ! _ \\   ! ! ! \\  / !  / _ \\  ! ! ! ! ! ! ! !     ! !",
    "!   /  !   /   ! ! !  \\/  ! ! ! ! ! ! ! ! ! ! ! ! !     ! !",
    "! _ \\  ! !\\ \\  ! ! ! .\\/. ! ! !_\\ \\ ! !_! ! ! ! ! !___  ! !___",
    "!___/  !_! \\_\\ !_! !_!  !_!  \\__\\_\\  \\___/  !_! !_____! !_____!",
};

char Glyph(char standIn) {
  switch (standIn) {
    case '#':
      return cp437::kFullBlock;
    case '^':
      return cp437::kUpperHalfBlock;
    case ',':
    case '%':
      return cp437::kLowerHalfBlock;
    case '!':
      return cp437::kLightVertical;
    default:
      return standIn;
  }
}

}  // namespace

std::string TitleArtRow(TitleFont font, int row, size_t* accentStart) {
  assert(row >= 1 && row <= kTitleArtRows);
  std::string art =
      (font == TitleFont::Line ? kLineRows : kBlockRows)[static_cast<size_t>(row - 1)];
  if (accentStart) *accentStart = art.find('%');
  for (char& ch : art) ch = Glyph(ch);
  return art;
}

}  // namespace brim
