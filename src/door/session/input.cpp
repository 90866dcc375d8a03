// Loop passes: one clock reading, at most one key, then a wait for the next pass.

#include <cmath>

#include "door/door.h"

namespace brim {

void Door::BeginPass() {
  now_ = platform_.Time().Now();
}

Door::PassInput Door::PollPrompt() {
  PassInput input{platform_.Keys().ReadKey()};
  input.toBoard = HandleSysopKeys(input.key);
  if (!input.toBoard && DataWaiting()) input.key = Key(1, ReadByte());
  return input;
}

Door::PassInput Door::PollTyping(bool sysopKeys) {
  PassInput input{platform_.Keys().ReadKey()};
  if (sysopKeys) input.toBoard = HandleSysopKeys(input.key);
  if (input.toBoard) return input;
  if (!pendingText_.empty()) {
    input.key = Key(1, TakeFirstChar());
  } else if (input.key.empty() && DataWaiting()) {
    input.key = Key(1, ReadByte());
  }
  return input;
}

char Door::TakeFirstChar() {
  char first = pendingText_.front();
  pendingText_.erase(0, 1);
  return first;
}

void Door::NextPass(bool counted, unsigned wake) {
  if (counted || !pendingText_.empty()) return;
  platform_.Wait(now_.NextWholeSecond(), wake);
}

void Door::Delay(double seconds) {
  Keyboard& keys = platform_.Keys();
  MonoMs start = platform_.Time().Now().mono;
  if (seconds == std::floor(seconds)) {
    MonoMs deadline = start + static_cast<MonoMs>(seconds * 1000);
    while (!keys.KeyWaiting() && platform_.Time().Now().mono < deadline) {
      platform_.Wait(deadline, kWakeKeys);
    }
    return;
  }
  MonoMs deadline = start + static_cast<MonoMs>(std::llround(seconds * 1000)) - 10;
  while (platform_.Time().Now().mono < deadline) {
    if (!keys.ReadKey().empty()) return;
    platform_.Wait(deadline, kWakeKeys);
  }
}

}  // namespace brim
