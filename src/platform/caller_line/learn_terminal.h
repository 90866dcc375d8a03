#pragma once
// Right after the caller's line opened: lets the link learn what the caller's terminal speaks
// (CallerLink::LearnTerminal), waiting through the platform's one Wait, for no longer than the
// link asks. A hang-up signal ends the wait; the link then stays as it always was.

#include "platform/platform.h"

namespace brim {

// mayAsk: the terminal may be sent the question (it has ANSI).
void LearnCallerTerminal(Platform& platform, bool mayAsk);

}  // namespace brim
