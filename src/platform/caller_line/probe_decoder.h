#pragma once
// Reads a terminal's answer to the character-set probe of --utf8=auto. The probe writes a
// character whose UTF-8 form is two bytes but one cell wide, then asks where the cursor is
// (ESC [ 6 n). A terminal that speaks UTF-8 reports column 2; one that shows a cell per byte
// reports column 3; one that does not answer in time is taken for a PC terminal.
//
// The answer (ESC [ row ; column R) comes in mixed with whatever the caller types, so the
// decoder takes it out and hands every other byte on, in order. It never reads a clock: Start
// and Tick say what time it is. Other escape sequences (cursor keys) pass as they came; a
// sequence that ends in R is always taken out, a report or not; one longer than kMostSequence
// is skipped to its end. After the choice the decoder still takes out a late report that
// arrives whole, so it never reaches a prompt as keys.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace brim {

enum class Charset { kAsking, kCp437, kUtf8 };

class ProbeDecoder {
 public:
  // The longest the door waits for the answer.
  static constexpr MonoMs kMostWaitMs = 1500;
  // How long it still waits for the answer once the terminal named itself as a BBS terminal.
  static constexpr MonoMs kAfterBbsTypeMs = 300;
  // The longest answer taken in: ESC [ 9999 ; 9999 R is 12 bytes.
  static constexpr size_t kMostSequence = 16;

  // What the probe sends, and what erases what it drew.
  static std::string_view ProbeBytes();
  static std::string_view EraseBytes();
  // True for a telnet terminal type that names a terminal with the PC character set.
  static bool IsBbsTerminalType(std::string_view type);

  // The probe was sent at now.
  void Start(MonoMs now);
  // Bytes from the caller's terminal, as they arrived.
  void Feed(std::string_view bytes);
  // The telnet client named its terminal type at now.
  void TerminalType(std::string_view type, MonoMs now);
  // Decides without an answer once the deadline has passed.
  void Tick(MonoMs now);
  // Decides without an answer at once (the line is gone, or the probe may not be sent).
  void GiveUp(std::string why);
  // Nothing more has arrived for now: after the choice, a sequence left unfinished is the
  // caller's own (a lone ESC), and passes.
  void EndOfInput();
  // Forgets held and unread input (the door purges what the caller typed ahead).
  void Purge();

  Charset Choice() const { return choice_; }
  // While asking: the moment the decoder gives up waiting.
  std::optional<MonoMs> Deadline() const;
  // How the choice was made, for the sysop: "answered column 2", "no answer".
  const std::string& Reason() const { return reason_; }
  // The caller's bytes, in order; nothing while the choice is open, since they are read in the
  // character set chosen.
  std::string TakeInput();

 private:
  enum class State { kGround, kEscape, kCsi, kRow, kColumn, kOther, kSkip };
  // kPass: the byte is input. kHold: it may be part of the answer. kPassHeld: it ends a
  // sequence that is no answer, which is input. kRedo: it breaks off the sequence, which is
  // input, and is read afresh. kEnd: it ends a sequence in R. kDrop: the byte is dropped.
  enum class Action { kPass, kHold, kPassHeld, kRedo, kEnd, kDrop };
  struct Move {
    Action action;
    State next;
  };

  void Step(unsigned char byte);
  void EndSequence();
  void Decide(Charset choice, std::string reason);
  void Release();

  Charset choice_ = Charset::kAsking;
  std::string reason_;
  std::string type_;  // the telnet terminal type, as shown to the sysop
  MonoMs deadline_ = 0;
  bool started_ = false;
  State state_ = State::kGround;
  std::string held_;   // the sequence being read
  int column_ = 0;     // the second number of the sequence being read
  std::string input_;  // the caller's bytes, not taken yet
};

}  // namespace brim
