/*
 * Names single bytes for drawing boxes and blocks. A corner is named by where its arms point:
 * kLightDownRight is a box's top left corner.
 */
#pragma once
// The characters above 127 that the programs write, by their code page 437 byte.

namespace brim::cp437 {

constexpr char kDiamond = '\x04';
// Where char is signed, this and the other bytes above 127 are negative; convert to unsigned char
// before using one as an index.
constexpr char kLightVertical = '\xB3';
constexpr char kDoubleVertical = '\xBA';
constexpr char kDoubleDownLeft = '\xBB';
constexpr char kDoubleUpLeft = '\xBC';
constexpr char kLightDownLeft = '\xBF';
constexpr char kLightUpRight = '\xC0';
constexpr char kLightUpHorizontal = '\xC1';
constexpr char kLightDownHorizontal = '\xC2';
constexpr char kLightHorizontal = '\xC4';
constexpr char kLightCross = '\xC5';
constexpr char kDoubleUpRight = '\xC8';
constexpr char kDoubleDownRight = '\xC9';
constexpr char kDoubleHorizontal = '\xCD';
constexpr char kLightUpLeft = '\xD9';
constexpr char kLightDownRight = '\xDA';
constexpr char kFullBlock = '\xDB';
constexpr char kLowerHalfBlock = '\xDC';
constexpr char kUpperHalfBlock = '\xDF';
constexpr char kSquareMark = '\xFE';

}  // namespace brim::cp437
