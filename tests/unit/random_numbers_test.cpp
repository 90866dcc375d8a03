// The programs' random numbers decide colours on screens the goldens hold: the smaller engine
// must give exactly the standard Mersenne Twister's numbers.

#include "shared/random_numbers.h"

#include <gtest/gtest.h>

namespace brim {
namespace {

TEST(RandomNumbers, AreTheStandardMersenneTwistersForEverySeed) {
  for (uint32_t seed : {0u, 1u, 5489u, 43199999u, 86399999u, 0xffffffffu}) {
    RandomNumbers ours(seed);
    std::mt19937 standard(seed);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(ours(), standard()) << seed << " " << i;
  }
  RandomNumbers byDefault;
  byDefault.discard(9999);
  EXPECT_EQ(byDefault(), 4123659995u);  // the standard's own check of mt19937
  // 32-bit words of state: half the standard's where its words are 64-bit, as on x86-64 and
  // arm64, and the same size where they are 32-bit (armhf).
  EXPECT_LE(sizeof(RandomNumbers), 624 * sizeof(uint32_t) + 2 * sizeof(size_t));
  EXPECT_LE(sizeof(RandomNumbers), sizeof(std::mt19937));
}

}  // namespace
}  // namespace brim
