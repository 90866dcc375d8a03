#include "platform/console/key_decoder.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace brim {

namespace {

constexpr unsigned char kEsc = 0x1B;

// The keys a terminal sends sequences for, and the PC scan code of each with no modifier,
// Shift, Ctrl and Alt (0: the PC keyboard has no such key, and the sequence is dropped).
enum PcKey {
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kHome,
  kUp,
  kPgUp,
  kLeft,
  kRight,
  kEnd,
  kDown,
  kPgDn,
  kIns,
  kDel
};

struct ScanCodes {
  PcKey key;
  unsigned char plain, shift, ctrl, alt;
};

constexpr ScanCodes kScanCodes[] = {
    {kF1, 59, 84, 94, 104},    {kF2, 60, 85, 95, 105},     {kF3, 61, 86, 96, 106},
    {kF4, 62, 87, 97, 107},    {kF5, 63, 88, 98, 108},     {kF6, 64, 89, 99, 109},
    {kF7, 65, 90, 100, 110},   {kF8, 66, 91, 101, 111},    {kF9, 67, 92, 102, 112},
    {kF10, 68, 93, 103, 113},  {kF11, 133, 135, 137, 139}, {kF12, 134, 136, 138, 140},
    {kHome, 71, 71, 119, 151}, {kUp, 72, 72, 141, 152},    {kPgUp, 73, 73, 132, 153},
    {kLeft, 75, 75, 115, 155}, {kRight, 77, 77, 116, 157}, {kEnd, 79, 79, 117, 159},
    {kDown, 80, 80, 145, 154}, {kPgDn, 81, 81, 118, 161},  {kIns, 82, 82, 146, 162},
    {kDel, 83, 83, 147, 163},
};

// ESC [ n ~ (xterm, VT220, the Linux console and rxvt).
struct NumberedKey {
  int number;
  PcKey key;
};
constexpr NumberedKey kTildeKeys[] = {
    {1, kHome}, {2, kIns}, {3, kDel}, {4, kEnd},  {5, kPgUp}, {6, kPgDn}, {7, kHome},
    {8, kEnd},  {11, kF1}, {12, kF2}, {13, kF3},  {14, kF4},  {15, kF5},  {17, kF6},
    {18, kF7},  {19, kF8}, {20, kF9}, {21, kF10}, {23, kF11}, {24, kF12},
};

// ESC [ x and ESC O x, with or without a modifier parameter (ESC [ 1 ; 3 P).
struct LetterKey {
  char final;
  PcKey key;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', kUp},  {'B', kDown}, {'C', kRight}, {'D', kLeft}, {'H', kHome},
    {'F', kEnd}, {'P', kF1},   {'Q', kF2},    {'R', kF3},   {'S', kF4},
};

// ESC [ [ x: F1-F5 on the Linux console.
constexpr LetterKey kConsoleKeys[] = {
    {'A', kF1}, {'B', kF2}, {'C', kF3}, {'D', kF4}, {'E', kF5},
};

// ESC and a character: Alt with a letter, and Alt with the keys that stand in for the function
// keys terminal emulators and window managers keep for themselves (docs/keys.md).
struct AltChar {
  char ch;
  unsigned char code;
};
constexpr AltChar kAltChars[] = {
    {'1', scan::kF1},
    {'2', 60},
    {'3', 61},
    {'4', 62},
    {'5', 63},
    {'6', 64},
    {'7', 65},
    {'8', 66},
    {'9', scan::kF9},
    {'0', scan::kF10},
    {'-', scan::kF11},
    {'=', scan::kF12},
    {')', scan::kAltF10},
    {'_', scan::kAltF11},
    {'+', scan::kAltF12},
    {'q', 16},
    {'w', 17},
    {'e', 18},
    {'r', 19},
    {'t', 20},
    {'y', 21},
    {'u', 22},
    {'i', 23},
    {'o', 24},
    {'p', 25},
    {'a', 30},
    {'s', 31},
    {'d', 32},
    {'f', 33},
    {'g', 34},
    {'h', 35},
    {'j', 36},
    {'k', 37},
    {'l', 38},
    {'z', 44},
    {'x', 45},
    {'c', scan::kAltC},
    {'v', 47},
    {'b', 48},
    {'n', 49},
    {'m', 50},
};

enum Modifier { kPlain, kShift, kCtrl, kAlt, kUnsupported };

// The xterm modifier parameter: 1 + a bit mask of Shift 1, Alt 2, Ctrl 4.
Modifier FromXtermModifier(int value, bool alt) {
  int mask = value >= 1 ? value - 1 : 0;
  if (alt) mask |= 2;
  switch (mask) {
    case 0:
      return kPlain;
    case 1:
      return kShift;
    case 2:
      return kAlt;
    case 4:
      return kCtrl;
    default:
      return kUnsupported;
  }
}

unsigned char CodeFor(PcKey key, Modifier modifier) {
  const ScanCodes* found = std::find_if(std::begin(kScanCodes), std::end(kScanCodes),
                                        [key](const ScanCodes& row) { return row.key == key; });
  if (found == std::end(kScanCodes)) return 0;
  const ScanCodes& codes = *found;
  switch (modifier) {
    case kPlain:
      return codes.plain;
    case kShift:
      return codes.shift;
    case kCtrl:
      return codes.ctrl;
    case kAlt:
      return codes.alt;
    default:
      return 0;
  }
}

// The numbers of a parameter text "n;m"; nullopt when it holds anything else (private
// markers such as "?" or ">", intermediates).
std::optional<std::vector<int>> Numbers(const std::string& params) {
  std::vector<int> numbers{0};
  for (char ch : params) {
    if (ch == ';') {
      numbers.push_back(0);
    } else if (ch >= '0' && ch <= '9') {
      numbers.back() = std::min(numbers.back() * 10 + (ch - '0'), 9999);
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

template <typename Table>
std::optional<PcKey> FindLetter(const Table& table, char final) {
  for (const auto& entry : table) {
    if (entry.final == final) return entry.key;
  }
  return std::nullopt;
}

unsigned char AltCharCode(unsigned char ch) {
  if (ch >= 'A' && ch <= 'Z') ch = static_cast<unsigned char>(ch - 'A' + 'a');
  for (const auto& entry : kAltChars) {
    if (static_cast<unsigned char>(entry.ch) == ch) return entry.code;
  }
  return 0;
}

bool IsFinal(unsigned char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}
bool IsParameter(unsigned char byte) {
  return byte >= 0x20 && byte <= 0x3F;
}

}  // namespace

KeyDecoder::KeyDecoder(MonoMs escapeTimeoutMs) : timeout_(escapeTimeoutMs) {}

void KeyDecoder::Feed(std::string_view bytes, MonoMs now) {
  // A sequence that waited past its timeout is settled before newer bytes join it.
  Tick(now);
  for (char ch : bytes) Step(static_cast<unsigned char>(ch));
  lastByteAt_ = now;
}

void KeyDecoder::Tick(MonoMs now) {
  if (state_ == State::kGround || now < lastByteAt_ + timeout_) return;
  switch (state_) {
    case State::kEscape:
      Emit(Key(1, kEscape));
      if (metaPrefix_) Emit(Key(1, kEscape));
      break;
    case State::kSs3:
      // ESC O typed by hand: Alt-O.
      if (params_.empty()) {
        if (metaPrefix_) Emit(Key(1, kEscape));
        EmitScan(AltCharCode('o'));
      }
      break;
    default:
      break;  // an unfinished sequence is dropped whole
  }
  Reset();
}

std::optional<MonoMs> KeyDecoder::Deadline() const {
  if (state_ == State::kGround) return std::nullopt;
  return lastByteAt_ + timeout_;
}

Key KeyDecoder::Take() {
  if (keys_.empty()) return {};
  Key key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void KeyDecoder::Step(unsigned char byte) {
  switch (state_) {
    case State::kGround:
      return StepGround(byte);
    case State::kEscape:
      return StepEscape(byte);
    case State::kCsi:
      return StepCsi(byte);
    case State::kSs3:
      return StepSs3(byte);
    case State::kConsoleF:
      return StepConsoleF(byte);
    case State::kSkip:
      return StepSkip(byte);
    case State::kUtf8:
      return StepUtf8(byte);
  }
}

void KeyDecoder::StepGround(unsigned char byte) {
  if (byte == kEsc) {
    state_ = State::kEscape;
  } else if (byte == 0x7F || byte == 0x08) {
    Emit(Key(1, kBackspace));
  } else if (byte == '\r' || byte == '\n') {
    Emit(Key(1, kEnter));
  } else if (byte == 0) {
    // Ctrl-@ has no one-byte form on a PC; a byte 0 is never a key of its own.
  } else if (byte < 0x80) {
    Emit(Key(1, static_cast<char>(byte)));
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    // A character outside ASCII, in UTF-8: dropped with all its bytes.
    utf8Left_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    state_ = State::kUtf8;
  }
  // Any other byte above 127 is not the start of a character and is dropped.
}

void KeyDecoder::StepEscape(unsigned char byte) {
  if (byte == '[') {
    state_ = State::kCsi;
  } else if (byte == 'O') {
    state_ = State::kSs3;
  } else if (byte == kEsc) {
    // ESC ESC: Alt held with a key that sends a sequence, or two ESC keys; a third ESC means
    // the first was a key of its own.
    if (metaPrefix_) Emit(Key(1, kEscape));
    metaPrefix_ = true;
  } else if (byte >= 0x20 && byte < 0x7F) {
    if (metaPrefix_) Emit(Key(1, kEscape));
    unsigned char code = AltCharCode(byte);
    if (code) EmitScan(code);
    Reset();
  } else {
    // ESC and then a control key: both are keys of their own.
    Emit(Key(1, kEscape));
    if (metaPrefix_) Emit(Key(1, kEscape));
    Reset();
    Step(byte);
  }
}

bool KeyDecoder::Collect(unsigned char byte) {
  if (params_.size() >= kMaxSequence) {
    state_ = State::kSkip;
    return false;
  }
  params_.push_back(static_cast<char>(byte));
  return true;
}

void KeyDecoder::StepCsi(unsigned char byte) {
  if (byte == '[' && params_.empty()) {
    state_ = State::kConsoleF;
  } else if (byte == '$' && !params_.empty()) {
    Finish(byte);  // rxvt's Shift form, ESC [ 2 3 $
  } else if (IsParameter(byte)) {
    Collect(byte);
  } else if (IsFinal(byte)) {
    Finish(byte);
  } else {
    Abandon(byte);
  }
}

void KeyDecoder::StepSs3(unsigned char byte) {
  if (byte >= '0' && byte <= ';') {
    Collect(byte);
  } else if (IsFinal(byte)) {
    // ESC O P, or the older modified form ESC O 3 P.
    std::optional<PcKey> key = FindLetter(kLetterKeys, static_cast<char>(byte));
    std::optional<std::vector<int>> numbers = Numbers(params_);
    if (key && numbers) {
      Modifier modifier = FromXtermModifier(params_.empty() ? 1 : numbers->back(), metaPrefix_);
      unsigned char code = CodeFor(*key, modifier);
      if (code) EmitScan(code);
    }
    Reset();
  } else {
    Abandon(byte);
  }
}

void KeyDecoder::StepConsoleF(unsigned char byte) {
  if (!IsFinal(byte)) return Abandon(byte);
  std::optional<PcKey> key = FindLetter(kConsoleKeys, static_cast<char>(byte));
  if (key) {
    unsigned char code = CodeFor(*key, metaPrefix_ ? kAlt : kPlain);
    if (code) EmitScan(code);
  }
  Reset();
}

void KeyDecoder::StepSkip(unsigned char byte) {
  if (IsFinal(byte)) {
    Reset();
  } else if (!IsParameter(byte)) {
    Abandon(byte);
  }
}

void KeyDecoder::StepUtf8(unsigned char byte) {
  if (byte < 0x80 || byte > 0xBF) return Abandon(byte);
  if (--utf8Left_ == 0) Reset();
}

void KeyDecoder::Abandon(unsigned char byte) {
  Reset();
  Step(byte);
}

// The end of ESC [ params final.
void KeyDecoder::Finish(unsigned char final) {
  std::optional<std::vector<int>> numbers = Numbers(params_);
  std::optional<PcKey> key;
  Modifier modifier = kUnsupported;
  if (numbers) {
    int first = numbers->front();
    int second = numbers->size() > 1 ? (*numbers)[1] : 1;
    bool simple = numbers->size() <= 2;
    if (final == '~' || final == '^' || final == '$' || final == '@') {
      for (const auto& entry : kTildeKeys) {
        if (entry.number == first) key = entry.key;
      }
      // rxvt marks Ctrl with ^ and Shift with $; xterm puts the modifier in a parameter.
      if (final == '~') modifier = FromXtermModifier(second, metaPrefix_);
      if (final == '^' && numbers->size() == 1) modifier = metaPrefix_ ? kUnsupported : kCtrl;
      if (final == '$' && numbers->size() == 1) modifier = metaPrefix_ ? kUnsupported : kShift;
    } else if (first <= 1) {
      key = FindLetter(kLetterKeys, static_cast<char>(final));
      modifier = FromXtermModifier(second, metaPrefix_);
    }
    if (!simple) key.reset();
  }
  if (key) {
    unsigned char code = CodeFor(*key, modifier);
    if (code) EmitScan(code);
  }
  Reset();
}

void KeyDecoder::Emit(Key key) {
  if (keys_.size() < kMaxQueuedKeys) keys_.push_back(std::move(key));
}

void KeyDecoder::EmitScan(unsigned char code) {
  Emit(ExtendedKey(code));
}

void KeyDecoder::Reset() {
  state_ = State::kGround;
  params_.clear();
  metaPrefix_ = false;
  utf8Left_ = 0;
}

}  // namespace brim
