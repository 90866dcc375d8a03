#pragma once
// How the PC's 16 colours on 8 backgrounds become a terminal's colour pairs and attributes.
// With 16 colours or more the bright colours are the terminal's own; with 8, bright is bold.
// A terminal with too few pairs is drawn without colour, bright as bold and any background
// as reverse.

#include <vector>

namespace brim {

struct CellLook {
  int pair = 0;  // the curses colour pair
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const CellLook&) const = default;
};

struct PairColors {
  int pair, fg, bg;  // curses colour numbers
};

class ColorPlan {
 public:
  // colors and pairs: what the terminal offers (COLORS, COLOR_PAIRS; 0 for none).
  ColorPlan(int colors, int pairs);

  // fg 0-31 (16 and above blink), bg 0-7.
  CellLook Look(int fg, int bg) const;
  // The pairs to set up; pair 0 is the terminal's default, set to DefaultPair's colours.
  std::vector<PairColors> Pairs() const;
  // True when pair 0 takes part and must be given these colours (assume_default_colors).
  bool UsesPairZero() const { return pairZero_; }
  PairColors DefaultPair() const;
  int ForegroundCount() const { return fgCount_; }

 private:
  int PairOf(int fg, int bg) const;

  int fgCount_ = 0;  // 16, 8, or 0 for no colour
  bool pairZero_ = false;
};

}  // namespace brim
