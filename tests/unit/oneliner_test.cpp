// The oneliner layout of InterBBS one-liner scripts, as message bodies come in: which bodies
// are oneliners, and how their fields are cleaned.

#include "interbbs/oneliner.h"

#include <gtest/gtest.h>

namespace brim::ftn {
namespace {

// Passes message bodies as lists of lines to ReadOneliner and compares the whole result: author,
// source and the texts in their order, or nullopt for a body that is no oneliner. Cleaning comes
// before the test for blanks, so a field of nothing but colour codes counts as empty. An empty
// text is dropped alone, while an empty author rejects the body.
TEST(Oneliner, MessageBodies) {
  const std::string long80(80, 'x');
  // In the trimming case the text without its leading blanks is 75 + 2 + 1 = 78 characters. The
  // cut to 76 leaves the 75 letters and one blank, which a second trim removes.
  const struct {
    const char* name;
    // One literal is split after \x03 because a hex escape would otherwise take the digit 1 that
    // follows as its own.
    std::vector<std::string> lines;
    std::optional<Oneliner> oneliner;
  } cases[] = {
      {"the layout",
       {"Author: Bob", "Source: Far BBS", "Oneliner: hello"},
       Oneliner{"Bob", "Far BBS", {"hello"}}},
      {"empty lines between",
       {"", "Author: Bob", "", "Source: Far BBS", "", "Oneliner: hi", ""},
       Oneliner{"Bob", "Far BBS", {"hi"}}},
      {"several oneliners",
       {"Author: Bob", "Source: B", "Oneliner: one", "Oneliner: two"},
       Oneliner{"Bob", "B", {"one", "two"}}},
      {"keys in any case, no blank",
       {"AUTHOR:Bob", "source:B", "ONELINER:hi"},
       Oneliner{"Bob", "B", {"hi"}}},
      {"pipe codes off all three",
       {"Author: |12Bob|00", "Source: |03B|XX", "Oneliner: |15hi |23x"},
       Oneliner{"Bob", "B", {"hi x"}}},
      {"other pipes stay",
       {"Author: a|b", "Source: B", "Oneliner: |24 |9 |xy"},
       Oneliner{"a|b", "B", {"|24 |9 |xy"}}},
      {"a tilde goes",
       {"Author: B~ob", "Source: B", "Oneliner: a~b"},
       Oneliner{"Bob", "B", {"ab"}}},
      {"CP437 letters made plain, controls gone",
       {"Author: Bob", "Source: B", "Oneliner: caf\x82 \x02ok\x7f"},
       Oneliner{"Bob", "B", {"cafe ok"}}},
      {"colour codes gone from all three",
       {"Author: \x1b[1;33mBob\x1b[0m", "Source: \x01hFar\x01n @X1FBBS",
        "Oneliner: \x03"
        "1hi"},
       Oneliner{"Bob", "Far BBS", {"hi"}}},
      {"overlong text is cut to 76",
       {"Author: Bob", "Source: B", "Oneliner: " + long80},
       Oneliner{"Bob", "B", {std::string(76, 'x')}}},
      {"trimmed, also after the cut",
       {"Author:   Bob  ", "Source: B", "Oneliner:    " + std::string(75, 'y') + "  z"},
       Oneliner{"Bob", "B", {std::string(75, 'y')}}},
      {"a blank oneliner is dropped",
       {"Author: Bob", "Source: B", "Oneliner: |07 ", "Oneliner: hi"},
       Oneliner{"Bob", "B", {"hi"}}},
      {"the first author counts",
       {"Author: Bob", "Author: Eve", "Source: B", "Oneliner: hi"},
       Oneliner{"Bob", "B", {"hi"}}},
      {"no oneliner", {"Author: Bob", "Source: B"}, std::nullopt},
      {"blank author", {"Author: |04", "Source: B", "Oneliner: hi"}, std::nullopt},
      {"no source", {"Author: Bob", "Oneliner: hi"}, std::nullopt},
      {"another layout", {"BBS: Far BBS", "Sysop: Bob", "Telnet: far.example:23"}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadOneliner(c.lines), c.oneliner) << c.name;
}

TEST(Oneliner, AtMostTenOnelinersOfAMessageCount) {
  std::vector<std::string> lines{"Author: Bob", "Source: B"};
  // Fifty texts exceed the limit, and the surplus is dropped without rejecting the message.
  for (int i = 0; i < 50; ++i) lines.push_back("Oneliner: line " + std::to_string(i));
  // The arrow reads the optional unchecked, so the author and source above must stay valid.
  EXPECT_EQ(ReadOneliner(lines)->texts.size(), kOnelinersPerMessage);
}

}  // namespace
}  // namespace brim::ftn
