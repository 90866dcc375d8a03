#pragma once
// The test platform: the same seam as the Linux one, in virtual time. Local keys, caller bytes
// and a hang-up are scripted at given moments; Wait moves the clock straight to the next event
// or deadline, so a visit with its 30-second waits runs in microseconds.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace brim::test {

struct ToneRecord {
  int hertz;
  double ticks;  // 0 with hertz 0: a beep; hertz 0 and ticks > 0: silence
  bool background;
  bool operator==(const ToneRecord&) const = default;
};

class FakePlatform;

// Thrown when a run waits past its limit in virtual time; nothing in the programs catches it.
struct StuckRun {
  MonoMs at;
};

class FakeKeyboard final : public Keyboard {
 public:
  bool KeyWaiting() override { return !keys.empty(); }
  Key ReadKey() override;
  bool Closed() const override { return closed; }
  std::deque<Key> keys;
  bool closed = false;  // the terminal hung up
};

class FakeLink final : public CallerLink {
 public:
  void Open(const LineParams& p) override;
  bool IsOpen() const override { return open; }
  std::string OpenError() const override { return open ? "" : openError; }
  void Send(std::string_view bytes) override;
  void Flush() override;
  bool DataWaiting() override { return !received.empty(); }
  uint8_t ReadByte() override;
  void Purge() override { received.clear(); }
  bool CarrierPresent() override { return carrier; }
  void Close() override;
  void AskTerminalType() override { typeAsked = true; }
  std::string TerminalType() const override { return terminalType; }

  bool open = false, carrier = true, everOpened = false, closed = false;
  LineParams params;
  std::string openError;            // not empty: Open fails with this reason
  std::string pending;              // sent, not flushed yet
  std::string sent;                 // everything flushed, in order
  std::vector<std::string> writes;  // one entry per flush that wrote bytes
  std::deque<uint8_t> received;
  bool typeAsked = false;
  std::string terminalType;  // what a telnet client named, for a test to set
};

class FakeSound final : public Sound {
 public:
  void SetBackground(bool on) override { background = on; }
  void Tone(int hertz, double ticks) override { tones.push_back({hertz, ticks, background}); }
  void Silence(double ticks) override { tones.push_back({0, ticks, background}); }
  void Beep() override { tones.push_back({0, 0, background}); }
  bool background = false;
  std::vector<ToneRecord> tones;
};

class FakeClock final : public Clock {
 public:
  explicit FakeClock(FakePlatform& platform) : platform_(platform) {}
  Moment Now() override;

 private:
  FakePlatform& platform_;
};

class FakePlatform final : public Platform {
 public:
  FakePlatform();

  // The wall clock at virtual time 0.
  void SetStart(CivilDate date, int hour, int minute, int second, int millisecond = 0);

  // Scripted events, at virtual milliseconds from the start.
  void KeyAt(MonoMs at, Key key);
  void KeysAt(MonoMs at, std::string_view keys);  // one ordinary key per byte, 1 ms apart
  void CallerAt(MonoMs at, std::string_view bytes);
  void HangupAt(MonoMs at);
  void SignalAt(MonoMs at);  // SIGHUP or SIGTERM from the BBS
  // Runs an action at a moment (during the first Wait that reaches it).
  void CallAt(MonoMs at, std::function<void(FakePlatform&)> action);
  // A reaction: the first Wait at which the screen shows text runs action once. Reactions form
  // a script: each waits for the one before it to have run, and one runs per Wait.
  void WhenScreenShows(std::string text, std::function<void(FakePlatform&)> action);
  // A watcher: runs action once, at the first Wait at which the screen shows text, whatever
  // the other watchers and reactions are doing.
  void Watch(std::string text, std::function<void(FakePlatform&)> action);
  // Types keys as soon as the screen shows text.
  void OnScreenKeys(std::string text, std::vector<Key> keys);
  // Puts a link in front of the fake one, as the door's main puts the UTF-8 link in front of
  // a transport; Link() is then the wrapper, and the fake link is still scripted and read.
  void WrapLink(
      const std::function<std::unique_ptr<CallerLink>(std::unique_ptr<CallerLink>)>& wrap);

  LocalScreen& Screen() override { return screen; }
  Keyboard& Keys() override { return keyboard; }
  CallerLink& Link() override { return front_ ? *front_ : link; }
  Clock& Time() override { return clock_; }
  Sound& Speaker() override { return sound; }
  int64_t FreeMemory() override { return freeMemory; }
  bool HangupSignalled() override { return signalled; }
  bool ConsoleSeen() override { return consoleSeen; }
  void SetConsoleStatus(const ConsoleStatus& status) override { statuses.push_back(status); }
  void StartupDone() override { startupsDone.push_back(statuses.size()); }
  void Wait(MonoMs deadline, unsigned wake) override;

  MonoMs Now() const { return now_; }
  Moment WallAt(MonoMs mono) const;
  // The whole screen as text, one line per row, for failure messages.
  std::string ScreenText() const;
  bool ScreenShows(std::string_view text) const;

  LocalScreen screen;
  FakeKeyboard keyboard;
  FakeLink link;
  FakeSound sound;
  int64_t freeMemory = 123456;
  bool signalled = false;
  bool consoleSeen = true;              // false: a headless door with no watcher
  std::vector<ConsoleStatus> statuses;  // every status record the door handed over
  std::vector<size_t> startupsDone;     // each StartupDone: the number of statuses before it
  int waits = 0;
  // A run that waits longer than this in virtual time is stuck.
  MonoMs limit = 24LL * 3600 * 1000;

 private:
  struct Event {
    MonoMs at;
    enum Kind { kKey, kCaller, kHangup, kSignal, kAction } kind;
    std::string data;
    std::function<void(FakePlatform&)> action;
  };
  void Insert(Event event);
  struct Reaction {
    std::string text;
    std::function<void(FakePlatform&)> action;
  };
  void Deliver();
  bool RunReactions();
  bool Woken(unsigned wake);

  FakeClock clock_{*this};
  std::unique_ptr<CallerLink> front_;
  MonoMs now_ = 0;
  long long startMs_ = 0;      // the start, in ms since 1970-01-01 00:00 (no time zones)
  std::vector<Event> events_;  // kept sorted by time
  std::vector<Reaction> reactions_;
  std::vector<Reaction> watchers_;
  void RunWatchers();
  bool lastCarrier_ = true, lastSignal_ = false;
};

}  // namespace brim::test
