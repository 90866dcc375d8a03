#pragma once
// The programs' random numbers: the 32-bit Mersenne Twister, whose numbers for a seed are the
// same on every platform. std::mt19937 keeps its 624 words in uint_fast32_t, 8 bytes each on
// x86-64; the same engine on uint32_t gives the same numbers from half the state (2.5 KB less
// in every node's stack).

#include <cstdint>
#include <random>

namespace brim {

using RandomNumbers =
    std::mersenne_twister_engine<std::uint32_t, 32, 624, 397, 31, 0x9908b0dfU, 11, 0xffffffffU, 7,
                                 0x9d2c5680U, 15, 0xefc60000U, 18, 1812433253U>;

}  // namespace brim
