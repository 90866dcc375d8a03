#pragma once
// Turns the bytes a terminal sends for keys into the PC keys of keys.h: "" (none), one byte, or
// byte 0 and a scan code. The decoder never reads a clock: each Feed says when its bytes came,
// and an escape sequence left unfinished for the escape timeout is settled by a later Tick (so a
// lone ESC is the Escape key). Sequences it does not know are dropped whole, never typed.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/console/keys.h"

namespace brim {

class KeyDecoder {
 public:
  static constexpr MonoMs kEscapeTimeoutMs = 40;
  // The longest escape sequence taken in; a longer one is skipped to its end.
  static constexpr size_t kMaxSequence = 32;
  // Keys decoded but not read yet; more are dropped, as a full PC keyboard buffer drops them.
  static constexpr size_t kMaxQueuedKeys = 64;

  explicit KeyDecoder(MonoMs escapeTimeoutMs = kEscapeTimeoutMs);

  // Takes bytes that arrived at the given time.
  void Feed(std::string_view bytes, MonoMs now);
  // Settles a sequence whose timeout has passed by now.
  void Tick(MonoMs now);
  // When an unfinished sequence will be settled, if one is pending.
  std::optional<MonoMs> Deadline() const;

  bool HasKey() const { return !keys_.empty(); }
  // The next decoded key, or "" when there is none.
  Key Take();

 private:
  enum class State { kGround, kEscape, kCsi, kSs3, kConsoleF, kSkip, kUtf8 };

  void Step(unsigned char byte);
  void StepGround(unsigned char byte);
  void StepEscape(unsigned char byte);
  void StepCsi(unsigned char byte);
  void StepSs3(unsigned char byte);
  void StepConsoleF(unsigned char byte);
  void StepSkip(unsigned char byte);
  void StepUtf8(unsigned char byte);
  // Ends the pending sequence without a key and handles the byte that broke it off afresh.
  void Abandon(unsigned char byte);
  bool Collect(unsigned char byte);
  void Finish(unsigned char final);
  void Emit(Key key);
  void EmitScan(unsigned char code);
  void Reset();

  MonoMs timeout_;
  State state_ = State::kGround;
  std::string params_;       // parameter bytes of the escape sequence being read
  bool metaPrefix_ = false;  // the sequence came after an extra ESC: Alt is held
  int utf8Left_ = 0;
  MonoMs lastByteAt_ = 0;
  std::deque<Key> keys_;
};

}  // namespace brim
