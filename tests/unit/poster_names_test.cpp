// The caller's name as the store, the log and the sysop's copy record it.

#include "door/board/poster_names.h"

#include <gtest/gtest.h>

namespace brim {
namespace {

TEST(PosterNames, StoreAndLogNames) {
  // The store cuts the 45 letters only when a last name follows. A log name is held to 24
  // characters: 22 letters, a blank and one letter of SMITH, or 24 letters alone.
  const std::string first45(45, 'F');
  const struct {
    std::string first, last, store, log;
  } cases[] = {
      {"JOHN", "", "JOHN", "JOHN"},
      {"Test", "Caller", "Test Caller", "Test Caller"},
      {first45, "SMITH", std::string(38, 'F') + " SMITH", std::string(22, 'F') + " S"},
      {first45, "", first45, std::string(24, 'F')},
      {"", "", "", "UNKNOWN"},
      {"   ", "", "   ", "UNKNOWN"},
      // A "~" would split the store record.
      {"Jo~Bob", "Ray~", "Jo Bob Ray ", "Jo~Bob Ray~"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StorePosterName(c.first, c.last), c.store) << c.first << "|" << c.last;
    EXPECT_EQ(LogPosterName(c.first, c.last), c.log) << c.first << "|" << c.last;
  }
}

TEST(PosterNames, TurnedDownNameUsesTheShortFirstAndTheFullLastName) {
  // The 20 characters of the first name, a blank and SMI again make 24. The text after the blank
  // comes from the third argument, but an empty second one leaves it out, as IGNORED shows.
  EXPECT_EQ(TurnedDownPosterName("ABCDEFGHIJKLMNOPQRS.", "S", "SMITHSONIAN"),
            "ABCDEFGHIJKLMNOPQRS. SMI");
  EXPECT_EQ(TurnedDownPosterName("JOHN", "", "IGNORED"), "JOHN");
  EXPECT_EQ(TurnedDownPosterName("", "", ""), "UNKNOWN");
  EXPECT_EQ(TurnedDownPosterName(std::string(16, ' '), "", ""), "UNKNOWN");
}

}  // namespace
}  // namespace brim
