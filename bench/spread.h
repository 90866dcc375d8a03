#pragma once
// A benchmark's repeated figures summed up: the median, and the least and the most seen.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace brim::bench {

struct Spread {
  double median = 0, least = 0, most = 0;
};

inline Spread SpreadOf(std::vector<double> figures) {
  if (figures.empty()) return {};
  std::sort(figures.begin(), figures.end());
  const size_t n = figures.size();
  const double median = n % 2 ? figures[n / 2] : (figures[n / 2 - 1] + figures[n / 2]) / 2;
  return {median, figures.front(), figures.back()};
}

// "4.21 (3.90-5.02)" with the given decimals.
inline std::string SpreadText(const Spread& spread, int decimals = 2) {
  char text[96];
  std::snprintf(text, sizeof text, "%.*f (%.*f-%.*f)", decimals, spread.median, decimals,
                spread.least, decimals, spread.most);
  return text;
}

}  // namespace brim::bench
