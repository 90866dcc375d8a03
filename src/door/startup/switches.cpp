// The switches: the rules in their order, the confirmation lines and the start-up alarm.

#include "door/startup/switches.h"

#include "door/door.h"
#include "shared/text.h"

namespace brim {

// Indexed by the handshake number itself, 0 to 3, with no offset: the switch H2 stores 2 and
// confirms with "(CTS/RTS)".
const std::array<const char*, 4> kHandshakeNames{"(No HandShaking)", "(XON/XOFF)", "(CTS/RTS)",
                                                 "(XON/XOFF and CTS/RTS)"};
const std::array<const char*, 4> kScanCategoryNames{"Cussing", "Name Calling", "Advertising",
                                                    "Illegal Posts"};

namespace {

static_assert(kSwitchDelimiters.size() == 31);

// One alarm is 5 rounds of 4 tone pairs, each round closed by a pause: 40 tones of half a tick and
// 5 pauses of 12 ticks, 80 ticks in all.
constexpr int kAlarmRounds = 5, kAlarmPairs = 4;
constexpr double kAlarmToneTicks = 0.5, kAlarmPauseTicks = 12;

bool IsDigitIn(char ch, char first, char last) {
  return ch >= first && ch <= last;
}

// The digit of "D"+d or "DETAIL"+d, d 0-3, or 0 when the word is neither.
char DetailDigit(std::string_view word) {
  for (std::string_view stem : {"D", "DETAIL"}) {
    // The length test leaves room for exactly one character after the stem, so "DETAIL2" passes
    // and "D12" does not.
    if (word.size() == stem.size() + 1 && word.starts_with(stem) &&
        IsDigitIn(word.back(), '0', '3')) {
      return word.back();
    }
  }
  // This is the null character, not '0', so D0 still counts as a digit where Apply tests the
  // result.
  return 0;
}

// Applies one word at a time and gathers what is to be shown, without printing. A field's empty,
// zero or false value marks its switch as not yet given, so a value set before the first word also
// keeps its switch from acting. The settings and the session mode are held by reference and must
// outlive the reader.
class SwitchReader {
 public:
  SwitchReader(DoorSettings& settings, std::string& sessionMode)
      : s_(settings), sessionMode_(sessionMode) {}

  // False when the word asks for the help screen: nothing after it is read.
  bool Apply(const std::string& word) {
    if (word == "?" || word == "HELP") {
      events_.push_back({SwitchEvent::kHelp, {}, word});
      return false;
    }
    if ((word == "F" || word == "FOSSIL") && !s_.FossilMode) {
      s_.FossilMode = true;
      Confirm(" FOSSIL Mode", word);
    }
    // Only the first and last characters count, so any word from H to a digit 1-3 sets the
    // handshake. Reading them needs a non-empty word, which the loop in ReadSwitches sees to.
    if (word.front() == 'H' && IsDigitIn(word.back(), '1', '3') && s_.Handshake == 0) {
      s_.Handshake = word.back() - '0';
      Confirm(
          std::string(" HandShaking Set to ") + word.back() + " " + kHandshakeNames[s_.Handshake],
          word);
    }
    if ((word == "KEEP" || word == "K") && !s_.KeepDropFile) {
      s_.KeepDropFile = true;
      Confirm(" Door file extensions left in orginal state.", word);
    }
    if ((word == "UNKNOWN" || word == "U") && !s_.AnonymousMode) {
      s_.AnonymousMode = true;
      Confirm(" UNKNOWN Mode (ANONYMOUS Users)", word);
    }
    if ((word == "ALARM1" || word == "A1" || word == "ALARM2" || word == "A2") &&
        s_.AlarmLevel == 0) {
      s_.AlarmLevel = word.back() - '0';
      events_.push_back({SwitchEvent::kAlarm, " Automatic ALARM", word});
    }
    // D0 stores "0", which is no longer empty, so a later D3 is ignored.
    if (char digit = DetailDigit(word); digit && s_.DetailSwitch.empty()) {
      s_.DetailSwitch = std::string(1, digit);
      Confirm(std::string(" Detail Level Set to ") + digit + " of 3", word);
    }
    if ((word == "LOCAL" || word == "L") && sessionMode_.empty()) {
      sessionMode_ = "LOCAL";
      Confirm(" LOCAL Mode", word);
    }
    if ((word == "MACROS" || word == "M") && s_.MacroBarOn.empty()) {
      s_.MacroBarOn = "ON";
      Confirm(" Macro Bar Active", word);
    }
    // A bare R or RULE matches in all four passes and confirms each category still on: after R3 it
    // adds 1, 2 and 4.
    for (int k = 1; k <= 4; ++k) {
      const std::string digit = IntegerText(k);
      bool matches = word == "R" + digit || word == "RULE" + digit || word == "R" || word == "RULE";
      if (matches && !s_.ScanOff[k]) {
        s_.ScanOff[k] = true;
        Confirm(std::string(" Scanning for ") + kScanCategoryNames[k - 1] + " Disabled.", word);
      }
    }
    if ((word == "QUICK" || word == "Q") && !s_.QuickMode) {
      s_.QuickMode = true;
      Confirm(" QUICK Mode (Bypassing Loading Delays)", word);
    }
    return true;
  }

  std::vector<SwitchEvent> Take() { return std::move(events_); }

 private:
  void Confirm(std::string message, const std::string& word) {
    events_.push_back({SwitchEvent::kConfirm, std::move(message), word});
  }

  DoorSettings& s_;
  std::string& sessionMode_;
  std::vector<SwitchEvent> events_;
};

}  // namespace

std::vector<SwitchEvent> ReadSwitches(std::string_view switches, DoorSettings& settings,
                                      std::string& sessionMode) {
  SwitchReader reader(settings, sessionMode);
  Tokenizer words;
  std::string word = words.NextToken(switches, kSwitchDelimiters);
  while (!word.empty() && reader.Apply(word)) word = words.NextToken("", kSwitchDelimiters);
  return reader.Take();
}

bool Door::ParseSwitches(std::string_view switches) {
  // ReadSwitches has finished before the first line is shown, so AlarmLevel is already set when
  // the alarm event comes up. Settings from words before a help word stay changed.
  for (const SwitchEvent& event : ReadSwitches(switches, settings_, caller_.SessionMode)) {
    if (event.kind == SwitchEvent::kHelp) return true;
    LocalNote(event.message);
    LocalSwitchTag(event.word);
    if (event.kind == SwitchEvent::kAlarm) PlayAlarm(settings_.AlarmLevel);
  }
  return false;
}

void Door::PlayAlarm(int level) {
  Sound& sound = platform_.Speaker();
  sound.SetBackground(true);
  for (int round = 0; round < kAlarmRounds; ++round) {
    for (int pair = 0; pair < kAlarmPairs; ++pair) {
      // Level 1 alternates 1000 and 500; level 2 doubles both to 2000 and 1000.
      sound.Tone(1000 * level, kAlarmToneTicks);
      sound.Tone(500 * level, kAlarmToneTicks);
    }
    sound.Silence(kAlarmPauseTicks);
  }
}

}  // namespace brim
