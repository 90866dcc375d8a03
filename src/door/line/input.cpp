// Loop passes: one clock reading, at most one key, then a wait for the next pass. The caller's
// bytes that a loop does not act on are passed over in bulk, without a pass or output each.

#include <algorithm>
#include <cmath>

#include "door/door.h"

namespace brim {

namespace {

// The caller's bytes one pass takes at most: a flood is taken a receive buffer at a time.
constexpr int kMostCallerBytesPerPass = 4096;
// How long caller's bytes that changed nothing keep the next ones from waking the wait.
constexpr MonoMs kUnansweredPauseMs = 50;

}  // namespace

bool AnswersYesNo(char byte) {
  return byte == 'Y' || byte == 'y' || byte == 'N' || byte == 'n' || byte == '\x1b' || byte == '\r';
}

void Door::BeginPass() {
  now_ = platform_.Time().Now();
  unansweredBytes_ = false;
}

Key Door::TakeCallerBytes(ActsOn acts) {
  Key key;
  for (int taken = 0; taken < kMostCallerBytesPerPass && DataWaiting(); ++taken) {
    key = Key(1, ReadByte());
    if (acts(key[0])) return key;
  }
  unansweredBytes_ = !key.empty();
  return key;
}

Door::PassInput Door::PollPrompt(ActsOn answers) {
  PassInput input{platform_.Keys().ReadKey()};
  input.toBoard = HandleSysopKeys(input.key);
  if (input.toBoard) return input;
  if (Key byte = TakeCallerBytes(answers); !byte.empty()) input.key = byte;
  return input;
}

Door::PassInput Door::PollTyping(bool sysopKeys, ActsOn acts) {
  PassInput input{platform_.Keys().ReadKey()};
  if (sysopKeys) input.toBoard = HandleSysopKeys(input.key);
  if (input.toBoard) return input;
  if (!pendingText_.empty()) {
    input.key = Key(1, TakeFirstChar());
  } else if (input.key.empty()) {
    input.key = TakeCallerBytes(acts);
    if (unansweredBytes_) input.key.clear();  // they change nothing: no key this pass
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
  const MonoMs deadline = now_.NextWholeSecond();
  if (unansweredBytes_) {
    platform_.Wait(std::min(deadline, now_.mono + kUnansweredPauseMs), wake & ~kWakeCaller);
    return;
  }
  platform_.Wait(deadline, wake);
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
