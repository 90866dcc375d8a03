#include "platform/caller_line/probe_decoder.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace brim {

namespace {

// A carriage return, a circumflexed a (U+00E2: two bytes, one cell, and one cell in East Asian
// locales too, unlike the acute e), and the cursor position request.
constexpr std::string_view kProbe = "\r\xC3\xA2\x1b[6n";
// A carriage return and an erase to the line's end (ANSI.SYS knows no other erase of a line).
constexpr std::string_view kErase = "\r\x1b[K";

constexpr std::string_view kBbsTerminalTypes[] = {"ANSI-BBS", "ANSI",      "PCANSI",
                                                  "SYNCTERM", "NETRUNNER", "MTELNET"};

// The longest terminal type kept for the sysop's note.
constexpr size_t kMostTypeShown = 24;

enum ByteClass { kEsc, kBracket, kDigit, kSemicolon, kFinalR, kFinal, kParam, kInter, kOther };

ByteClass Classify(unsigned char byte) {
  if (byte == 0x1B) return kEsc;
  if (byte == '[') return kBracket;
  if (byte >= '0' && byte <= '9') return kDigit;
  if (byte == ';') return kSemicolon;
  if (byte == 'R') return kFinalR;
  if (byte >= 0x40 && byte <= 0x7E) return kFinal;
  if (byte >= 0x3A && byte <= 0x3F) return kParam;  // ':' '<' '=' '>' '?'
  if (byte >= 0x20 && byte <= 0x2F) return kInter;
  return kOther;
}

}  // namespace

std::string_view ProbeDecoder::ProbeBytes() {
  return kProbe;
}

std::string_view ProbeDecoder::EraseBytes() {
  return kErase;
}

bool ProbeDecoder::IsBbsTerminalType(std::string_view type) {
  return std::any_of(
      std::begin(kBbsTerminalTypes), std::end(kBbsTerminalTypes), [type](std::string_view known) {
        return known.size() == type.size() &&
               std::equal(known.begin(), known.end(), type.begin(), [](char a, char b) {
                 return a == std::toupper(static_cast<unsigned char>(b));
               });
      });
}

void ProbeDecoder::Start(MonoMs now) {
  started_ = true;
  deadline_ = now + kMostWaitMs;
}

void ProbeDecoder::Feed(std::string_view bytes) {
  for (char byte : bytes) Step(static_cast<unsigned char>(byte));
}

void ProbeDecoder::TerminalType(std::string_view type, MonoMs now) {
  if (choice_ != Charset::kAsking || type.empty()) return;
  std::string shown;
  for (char ch : type.substr(0, kMostTypeShown)) {
    auto code = static_cast<unsigned char>(ch);
    shown.push_back(code > 32 && code < 127 ? static_cast<char>(std::toupper(code)) : '?');
  }
  type_ = shown;
  if (started_ && IsBbsTerminalType(type)) deadline_ = std::min(deadline_, now + kAfterBbsTypeMs);
}

void ProbeDecoder::Tick(MonoMs now) {
  if (choice_ == Charset::kAsking && started_ && now >= deadline_) {
    GiveUp(type_.empty() ? "no answer" : "no answer, terminal type " + type_);
  }
}

void ProbeDecoder::GiveUp(std::string why) {
  if (choice_ == Charset::kAsking) Decide(Charset::kCp437, std::move(why));
}

void ProbeDecoder::EndOfInput() {
  // A lone ESC is the caller's key; a longer start of a sequence waits for its rest.
  if (choice_ != Charset::kAsking && state_ == State::kEscape) Release();
  if (choice_ != Charset::kAsking && state_ == State::kSkip) state_ = State::kGround;
}

void ProbeDecoder::Purge() {
  held_.clear();
  input_.clear();
  state_ = State::kGround;
}

std::optional<MonoMs> ProbeDecoder::Deadline() const {
  if (choice_ != Charset::kAsking || !started_) return std::nullopt;
  return deadline_;
}

std::string ProbeDecoder::TakeInput() {
  if (choice_ == Charset::kAsking) return {};
  std::string taken;
  taken.swap(input_);
  return taken;
}

void ProbeDecoder::Step(unsigned char byte) {
  using A = Action;
  using S = State;
  // The moves: what a byte does, and the state it leads to.
  constexpr Move pass{A::kPass, S::kGround}, redo{A::kRedo, S::kGround},
      seq{A::kPassHeld, S::kGround}, end{A::kEnd, S::kGround}, drop{A::kDrop, S::kGround},
      skip{A::kDrop, S::kSkip}, esc{A::kHold, S::kEscape}, csi{A::kHold, S::kCsi},
      row{A::kHold, S::kRow}, col{A::kHold, S::kColumn}, oth{A::kHold, S::kOther};
  // clang-format off
  static constexpr Move kMoves[7][9] = {
      //           ESC   [     digit ;     R     final param inter other
      /* ground */ {esc, pass, pass, pass, pass, pass, pass, pass, pass},
      /* ESC    */ {redo, csi, redo, redo, redo, redo, redo, redo, redo},
      /* ESC [  */ {redo, seq, row,  col,  end,  seq,  oth,  oth,  redo},
      /* row    */ {redo, seq, row,  col,  end,  seq,  oth,  oth,  redo},
      /* column */ {redo, seq, col,  oth,  end,  seq,  oth,  oth,  redo},
      /* other  */ {redo, seq, oth,  oth,  drop, seq,  oth,  oth,  redo},
      /* skip   */ {redo, drop, skip, skip, drop, drop, skip, skip, redo},
  };
  // clang-format on
  const ByteClass cls = Classify(byte);
  const Move move = kMoves[static_cast<int>(state_)][cls];
  const State from = state_;
  state_ = move.next;
  switch (move.action) {
    case A::kPass:
      input_.push_back(static_cast<char>(byte));
      return;
    case A::kHold:
      if (held_.size() >= kMostSequence) {
        held_.clear();  // no answer is this long: the rest of it is skipped
        state_ = S::kSkip;
        return;
      }
      if (from == S::kEscape) column_ = 0;
      if (cls == kDigit && state_ == S::kColumn) {
        column_ = std::min(column_ * 10 + (byte - '0'), 9999);
      }
      held_.push_back(static_cast<char>(byte));
      return;
    case A::kPassHeld:
      held_.push_back(static_cast<char>(byte));
      Release();
      return;
    case A::kRedo:
      Release();
      Step(byte);
      return;
    case A::kEnd:
      held_.clear();
      EndSequence();
      return;
    case A::kDrop:
      held_.clear();
      return;
  }
}

void ProbeDecoder::EndSequence() {
  // Only a report of two numbers, with the column given, answers the probe; every other
  // sequence that ends in R is dropped, as no key of the door's ends so.
  const bool report = column_ > 0;
  if (!report || choice_ != Charset::kAsking || !started_) return;
  const std::string reason = "answered column " + std::to_string(column_);
  Decide(column_ == 2 ? Charset::kUtf8 : Charset::kCp437, reason);
}

void ProbeDecoder::Decide(Charset choice, std::string reason) {
  choice_ = choice;
  reason_ = std::move(reason);
}

void ProbeDecoder::Release() {
  input_ += held_;
  held_.clear();
  state_ = State::kGround;
}

}  // namespace brim
