#include "platform/probe_decoder.h"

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

namespace {

// What a byte of each class does in each state of the sequence being read.
struct Move {
  int action;  // ProbeDecoder::Action
  int next;    // ProbeDecoder::State
};

}  // namespace

void ProbeDecoder::Step(unsigned char byte) {
  using A = Action;
  using S = State;
  auto m = [](A a, S s) { return Move{static_cast<int>(a), static_cast<int>(s)}; };
  // Rows: kGround, kEscape, kCsi, kRow, kColumn, kOther, kSkip. Columns: the byte classes.
  static const std::array<std::array<Move, 9>, 7> kMoves = {{
      // Esc              [                   digit               ;
      // R                other final         param               intermediate        other
      {{m(A::kHold, S::kEscape), m(A::kPass, S::kGround), m(A::kPass, S::kGround),
        m(A::kPass, S::kGround), m(A::kPass, S::kGround), m(A::kPass, S::kGround),
        m(A::kPass, S::kGround), m(A::kPass, S::kGround), m(A::kPass, S::kGround)}},
      {{m(A::kRedo, S::kGround), m(A::kHold, S::kCsi), m(A::kRedo, S::kGround),
        m(A::kRedo, S::kGround), m(A::kRedo, S::kGround), m(A::kRedo, S::kGround),
        m(A::kRedo, S::kGround), m(A::kRedo, S::kGround), m(A::kRedo, S::kGround)}},
      {{m(A::kRedo, S::kGround), m(A::kPassHeld, S::kGround), m(A::kHold, S::kRow),
        m(A::kHold, S::kColumn), m(A::kEnd, S::kGround), m(A::kPassHeld, S::kGround),
        m(A::kHold, S::kOther), m(A::kHold, S::kOther), m(A::kRedo, S::kGround)}},
      {{m(A::kRedo, S::kGround), m(A::kPassHeld, S::kGround), m(A::kHold, S::kRow),
        m(A::kHold, S::kColumn), m(A::kEnd, S::kGround), m(A::kPassHeld, S::kGround),
        m(A::kHold, S::kOther), m(A::kHold, S::kOther), m(A::kRedo, S::kGround)}},
      {{m(A::kRedo, S::kGround), m(A::kPassHeld, S::kGround), m(A::kHold, S::kColumn),
        m(A::kHold, S::kOther), m(A::kEnd, S::kGround), m(A::kPassHeld, S::kGround),
        m(A::kHold, S::kOther), m(A::kHold, S::kOther), m(A::kRedo, S::kGround)}},
      {{m(A::kRedo, S::kGround), m(A::kPassHeld, S::kGround), m(A::kHold, S::kOther),
        m(A::kHold, S::kOther), m(A::kDrop, S::kGround), m(A::kPassHeld, S::kGround),
        m(A::kHold, S::kOther), m(A::kHold, S::kOther), m(A::kRedo, S::kGround)}},
      {{m(A::kRedo, S::kGround), m(A::kDrop, S::kGround), m(A::kDrop, S::kSkip),
        m(A::kDrop, S::kSkip), m(A::kDrop, S::kGround), m(A::kDrop, S::kGround),
        m(A::kDrop, S::kSkip), m(A::kDrop, S::kSkip), m(A::kRedo, S::kGround)}},
  }};
  const ByteClass cls = Classify(byte);
  const Move move = kMoves[static_cast<size_t>(state_)][cls];
  const State from = state_;
  state_ = static_cast<State>(move.next);
  switch (static_cast<Action>(move.action)) {
    case A::kPass:
      input_.push_back(static_cast<char>(byte));
      return;
    case A::kHold:
      if (held_.size() >= kMostSequence) {
        held_.clear();  // no answer is this long: the rest of it is skipped
        state_ = S::kSkip;
        return;
      }
      if (from == S::kCsi || from == S::kEscape) row_ = column_ = 0;
      if (cls == kDigit && state_ == S::kRow) row_ = std::min(row_ * 10 + (byte - '0'), 9999);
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
