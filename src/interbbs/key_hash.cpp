/*
 * Folds each part into one running 64-bit state, so the order of the Add calls matters; Text
 * prints the state and leaves it as it was.
 */
#include "interbbs/key_hash.h"

#include <cstdio>

namespace brim::ftn {

namespace {

constexpr uint64_t kPrime = 1099511628211ULL;
constexpr unsigned char kPartEnd = 0xFF;

}  // namespace

KeyHash& KeyHash::Add(std::string_view part) {
  for (char ch : part) {
    hash_ ^= static_cast<unsigned char>(ch);
    hash_ *= kPrime;
  }
  hash_ ^= kPartEnd;
  hash_ *= kPrime;
  return *this;
}

std::string KeyHash::Text() const {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "#%016llx", static_cast<unsigned long long>(hash_));
  return buffer;
}

}  // namespace brim::ftn
