/*
 * Calls the link with a fresh time after each wait, so that it can see its deadline pass.
 */
#include "platform/caller_line/learn_terminal.h"

namespace brim {

void LearnCallerTerminal(Platform& platform, bool mayAsk) {
  CallerLink& link = platform.Link();
  while (auto until = link.LearnTerminal(platform.Time().Now().mono, mayAsk)) {
    if (platform.HangupSignalled()) return;
    platform.Wait(*until, kWakeCaller);
  }
}

}  // namespace brim
