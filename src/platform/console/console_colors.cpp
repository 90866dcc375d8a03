#include "platform/console/console_colors.h"

namespace brim {

namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) in curses numbers.
constexpr int kCursesOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int CursesColor(int pc, int fgCount) {
  int base = kCursesOf[pc & 7];
  return (pc & 8) && fgCount == 16 ? base + 8 : base;
}

}  // namespace

ColorPlan::ColorPlan(int colors, int pairs) {
  for (int count : {16, 8}) {
    int needed = count * 8;
    if (colors < count) continue;
    if (pairs > needed) {
      fgCount_ = count;
      return;
    }
    if (pairs == needed) {
      // Every pair is needed, pair 0 too: it becomes the brightest white on black.
      fgCount_ = count;
      pairZero_ = true;
      return;
    }
  }
}

int ColorPlan::PairOf(int fg, int bg) const {
  int index = (bg & 7) * fgCount_ + (fg % fgCount_);
  if (!pairZero_) return index + 1;
  // Turned so that the last foreground on black lands on pair 0.
  return (bg & 7) * fgCount_ + (fgCount_ - 1 - fg % fgCount_);
}

CellLook ColorPlan::Look(int fg, int bg) const {
  CellLook look;
  look.blink = (fg & 16) != 0;
  int pc = fg & 15;
  if (fgCount_ == 0) {
    look.bold = (pc & 8) != 0;
    look.reverse = (bg & 7) != 0;
    return look;
  }
  look.bold = fgCount_ == 8 && (pc & 8);
  look.pair = PairOf(fgCount_ == 16 ? pc : pc & 7, bg);
  return look;
}

std::vector<PairColors> ColorPlan::Pairs() const {
  std::vector<PairColors> pairs;
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < fgCount_; ++fg) {
      int pair = PairOf(fg, bg);
      if (pair != 0) pairs.push_back({pair, CursesColor(fg, fgCount_), CursesColor(bg, fgCount_)});
    }
  }
  return pairs;
}

PairColors ColorPlan::DefaultPair() const {
  return {0, CursesColor(fgCount_ - 1, fgCount_), 0};
}

}  // namespace brim
