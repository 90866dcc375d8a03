#pragma once
// Scripts for visits that post: "Y" at the board's question, then keys in the editor.

#include <string_view>

#include "support/scenario.h"

namespace brim::test {

// Ordinary keys on the local keyboard, one per byte, read one per pass.
inline void Type(FakePlatform& p, std::string_view text) {
  for (char ch : text) p.keyboard.keys.push_back(Key(1, ch));
}

// Answers "Y" at the board's first question and types keys once the editor asks for the post.
inline void PostWith(DoorScenario& s, std::string_view keys) {
  s.platform.OnScreenKeys("Post a AutoMessage", {"Y"});
  s.platform.WhenScreenShows("Write your AutoMessage.",
                             [text = std::string(keys)](FakePlatform& p) { Type(p, text); });
}

// Answers "N" the next time the board asks, so that a visit that asks again ends.
inline void DeclineNextQuestion(FakePlatform& p) {
  p.OnScreenKeys("Post a AutoMessage (Y/[N]) _", {"N"});
}

}  // namespace brim::test
