/*
 * Plays a scripted visit in virtual time. Events wait in a queue sorted by time; Wait flushes the
 * link, delivers what is due, runs the watchers and then at most one reaction, and moves the clock
 * to the next event or the deadline until something wakes it. Only Wait moves the clock, so code
 * that never waits sees time stand still. Sent bytes gather in the link until a flush records them
 * as one write.
 */
#include "support/fake_platform.h"

#include <algorithm>

#include "shared/dates.h"

namespace brim::test {

Key FakeKeyboard::ReadKey() {
  if (keys.empty()) return {};
  Key key = keys.front();
  keys.pop_front();
  return key;
}

void FakeLink::Open(const LineParams& p) {
  params = p;
  everOpened = true;
  // A test sets openError beforehand to make this fail; everOpened records the attempt either way.
  open = openError.empty();
}

void FakeLink::Send(std::string_view bytes) {
  if (open) pending += bytes;
}

void FakeLink::Flush() {
  if (pending.empty()) return;
  sent += pending;
  writes.push_back(std::move(pending));
  pending.clear();
}

uint8_t FakeLink::ReadByte() {
  // An empty queue reads as 0, the same as a real zero byte, so DataWaiting has to be asked first
  // to tell them apart.
  if (received.empty()) return 0;
  uint8_t byte = received.front();
  received.pop_front();
  return byte;
}

void FakeLink::Close() {
  // Bytes still pending count as sent before the link closes.
  Flush();
  open = false;
  closed = true;
}

Moment FakeClock::Now() {
  return platform_.WallAt(platform_.Now());
}

FakePlatform::FakePlatform() {
  SetStart(CivilDate{1996, 1, 5}, 12, 0, 0);
}

void FakePlatform::SetStart(CivilDate date, int hour, int minute, int second, int millisecond) {
  startMs_ = DaysFromCivil(date) * 86400000LL + hour * 3600000LL + minute * 60000LL +
             second * 1000LL + millisecond;
}

// Splits the start plus the virtual time into a date and a time of day. With the default start of
// 12:00:00, a mono of 61005 gives 12:01:01.005.
Moment FakePlatform::WallAt(MonoMs mono) const {
  long long wall = startMs_ + mono;
  long long days = wall / 86400000LL;
  long long ms = wall % 86400000LL;
  Moment moment;
  moment.mono = mono;
  moment.date = CivilFromDays(days);
  moment.hour = static_cast<int>(ms / 3600000);
  moment.minute = static_cast<int>(ms / 60000 % 60);
  moment.second = static_cast<int>(ms / 1000 % 60);
  moment.millisecond = static_cast<int>(ms % 1000);
  return moment;
}

void FakePlatform::Insert(Event event) {
  // upper_bound places a new event after those with the same time, so events due together arrive
  // in the order they were scripted.
  auto place = std::upper_bound(events_.begin(), events_.end(), event.at,
                                [](MonoMs t, const Event& e) { return t < e.at; });
  events_.insert(place, std::move(event));
  // An event due now or earlier takes effect at once, before the next Wait.
  Deliver();
}

void FakePlatform::KeyAt(MonoMs at, Key key) {
  Insert(Event{at, Event::kKey, std::move(key), {}});
}

void FakePlatform::KeysAt(MonoMs at, std::string_view keys) {
  for (size_t i = 0; i < keys.size(); ++i) KeyAt(at + static_cast<MonoMs>(i), Key(1, keys[i]));
}

void FakePlatform::CallerAt(MonoMs at, std::string_view bytes) {
  Insert(Event{at, Event::kCaller, std::string(bytes), {}});
}

void FakePlatform::HangupAt(MonoMs at) {
  Insert(Event{at, Event::kHangup, {}, {}});
}

void FakePlatform::SignalAt(MonoMs at) {
  Insert(Event{at, Event::kSignal, {}, {}});
}

void FakePlatform::CallAt(MonoMs at, std::function<void(FakePlatform&)> action) {
  Insert(Event{at, Event::kAction, {}, std::move(action)});
}

void FakePlatform::WhenScreenShows(std::string text, std::function<void(FakePlatform&)> action) {
  reactions_.push_back({std::move(text), std::move(action)});
}

void FakePlatform::Watch(std::string text, std::function<void(FakePlatform&)> action) {
  watchers_.push_back({std::move(text), std::move(action)});
}

void FakePlatform::RunWatchers() {
  for (size_t i = 0; i < watchers_.size();) {
    if (ScreenShows(watchers_[i].text)) {
      // The action is moved out and its entry erased before it runs, because it may add watchers
      // and so reallocate the vector. The index stays put, as the next watcher has moved into this
      // place.
      auto action = std::move(watchers_[i].action);
      watchers_.erase(watchers_.begin() + static_cast<long>(i));
      action(*this);
    } else {
      ++i;
    }
  }
}

// This joins the reaction script, so the keys also wait for every reaction registered before them.
void FakePlatform::OnScreenKeys(std::string text, std::vector<Key> keys) {
  WhenScreenShows(std::move(text), [keys](FakePlatform& p) {
    for (const auto& key : keys) p.keyboard.keys.push_back(key);
  });
}

namespace {

// The fake link, lent to a wrapper that owns what it wraps.
class LentLink final : public CallerLink {
 public:
  explicit LentLink(FakeLink& link) : link_(link) {}
  void Open(const LineParams& p) override { link_.Open(p); }
  bool IsOpen() const override { return link_.IsOpen(); }
  void Send(std::string_view bytes) override { link_.Send(bytes); }
  void Flush() override { link_.Flush(); }
  bool DataWaiting() override { return link_.DataWaiting(); }
  uint8_t ReadByte() override { return link_.ReadByte(); }
  void Purge() override { link_.Purge(); }
  bool CarrierPresent() override { return link_.CarrierPresent(); }
  void Close() override { link_.Close(); }
  void AskTerminalType() override { link_.AskTerminalType(); }
  std::string TerminalType() const override { return link_.TerminalType(); }

 private:
  FakeLink& link_;
};

}  // namespace

void FakePlatform::WrapLink(
    const std::function<std::unique_ptr<CallerLink>(std::unique_ptr<CallerLink>)>& wrap) {
  // The wrapper owns and destroys only the lent handle; the fake link stays a member that tests
  // can script and read.
  front_ = wrap(std::make_unique<LentLink>(link));
}

void FakePlatform::Deliver() {
  while (!events_.empty() && events_.front().at <= now_) {
    // The event leaves the queue before it acts: an action may script further events, and Insert
    // calls Deliver again from inside this loop.
    Event event = std::move(events_.front());
    events_.erase(events_.begin());
    switch (event.kind) {
      case Event::kKey:
        keyboard.keys.push_back(event.data);
        break;
      case Event::kCaller:
        // Bytes that fall due while the link is closed are lost, since their event is already off
        // the queue.
        if (link.open) {
          for (char ch : event.data) link.received.push_back(static_cast<uint8_t>(ch));
        }
        break;
      case Event::kHangup:
        link.carrier = false;
        break;
      case Event::kSignal:
        signalled = true;
        break;
      case Event::kAction:
        event.action(*this);
        break;
    }
  }
}

bool FakePlatform::RunReactions() {
  // Only the front reaction is tested, so a later one whose text already shows still waits its
  // turn.
  if (reactions_.empty() || !ScreenShows(reactions_.front().text)) return false;
  auto action = std::move(reactions_.front().action);
  reactions_.erase(reactions_.begin());
  action(*this);
  return true;
}

bool FakePlatform::Woken(unsigned wake) {
  // A carrier or signal change wakes the wait whatever the mask says. Storing the values seen
  // makes each change wake it once, not on every later call.
  bool carrierChanged = link.carrier != lastCarrier_ || signalled != lastSignal_;
  lastCarrier_ = link.carrier;
  lastSignal_ = signalled;
  return carrierChanged || ((wake & kWakeKeys) && keyboard.KeyWaiting()) ||
         ((wake & kWakeCaller) && Link().DataWaiting());
}

void FakePlatform::Wait(MonoMs deadline, unsigned wake) {
  ++waits;
  // Output goes out before anything scripted happens, so the caller has it before the run pauses.
  Link().Flush();
  // The screen only changes between waits, so at most one reaction fires per wait.
  Deliver();
  RunWatchers();
  RunReactions();
  for (;;) {
    Deliver();
    if (Woken(wake) || now_ >= deadline) return;
    MonoMs next = deadline;
    if (!events_.empty()) next = std::min(next, events_.front().at);
    // From 100 with a deadline of 500 and an event at 250, the clock stops at 250 to deliver it,
    // and goes on to 500 if that wakes nothing.
    now_ = std::max(now_, next);
    if (now_ > limit) throw StuckRun{now_};
  }
}

std::string FakePlatform::ScreenText() const {
  std::string text;
  for (int row = 1; row <= LocalScreen::kRows; ++row) text += screen.RowText(row) + "\n";
  return text;
}

bool FakePlatform::ScreenShows(std::string_view text) const {
  for (int row = 1; row <= LocalScreen::kRows; ++row) {
    // Rows are searched one at a time, so text that wraps onto a second row is not found.
    if (screen.RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace brim::test
