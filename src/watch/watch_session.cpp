#include "watch/watch_session.h"

#include "platform/console/console_protocol.h"

namespace brim {

namespace {

// Bytes taken from the door per pass at most, so a flood cannot hold the keys up.
constexpr size_t kMostBytesPerPass = 1 << 16;
constexpr MonoMs kIdleWaitMs = 1000;

// A text from the door, fit for one line of standard error.
std::string Printable(std::string text) {
  if (text.size() > console::kMostText) text.resize(console::kMostText);
  for (char& ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 32 || byte >= 127) ch = '?';
  }
  return text;
}

class Session {
 public:
  explicit Session(Platform& platform) : p_(platform), link_(platform.Link()) {}

  WatchEnd Run() {
    link_.Open(LineParams{});
    for (;;) {
      p_.Wait(p_.Time().Now().mono + kIdleWaitMs, kWakeAll);
      if (TakeDoorBytes()) return end_;
      if (p_.HangupSignalled()) return Finish(WatchEnd::Kind::kStopped);
      if (TakeKeys()) return end_;
      if (!link_.CarrierPresent()) {
        if (greeted_) return Finish(WatchEnd::Kind::kEnded);
        return Refuse(
            "the door closed the connection before greeting: only the door's own user or root "
            "may attach");
      }
    }
  }

 private:
  WatchEnd Finish(WatchEnd::Kind kind) {
    end_.kind = kind;
    return end_;
  }
  WatchEnd Refuse(std::string why) {
    end_.why = std::move(why);
    return Finish(WatchEnd::Kind::kRefused);
  }

  // True when the session ends on what the door sent.
  bool TakeDoorBytes() {
    std::string bytes;
    while (bytes.size() < kMostBytesPerPass && link_.DataWaiting()) {
      bytes += static_cast<char>(link_.ReadByte());
    }
    reader_.Feed(bytes);
    while (auto message = reader_.Next()) {
      if (Take(*message)) return true;
    }
    if (reader_.Broken()) {
      Refuse("the door sent a message longer than the protocol allows");
      return true;
    }
    return false;
  }

  bool Take(const console::Message& message) {
    switch (message.type) {
      case console::kHello: {
        auto hello = console::DecodeHello(message.payload);
        if (!hello) {
          Refuse("the door's greeting is malformed");
          return true;
        }
        if (hello->version != console::kVersion) {
          Refuse("the door speaks console protocol " + std::to_string(hello->version) +
                 ", this brimwatch " + std::to_string(console::kVersion));
          return true;
        }
        greeted_ = true;
        end_.node = hello->value;
        return false;
      }
      case console::kFrame:
        // A malformed frame is skipped; the next one draws the screen whole again.
        if (greeted_ && console::DecodeFrame(message.payload, p_.Screen())) end_.framed = true;
        return false;
      case console::kChanges:
        // Changes apply to the screen a frame drew: without one, or when they do not fit,
        // what is shown could no longer be trusted.
        if (!greeted_) return false;
        if (!end_.framed || !console::DecodeChanges(message.payload, p_.Screen())) {
          Refuse("the door sent screen changes that do not fit its screen");
          return true;
        }
        return false;
      case console::kRefused:
        Refuse("the door refused: " + Printable(message.payload));
        return true;
      default:
        return false;  // a message of a newer door
    }
  }

  // True when the sysop detached.
  bool TakeKeys() {
    while (p_.Keys().KeyWaiting()) {
      const Key key = p_.Keys().ReadKey();
      if (key == Key(1, kDetachKey)) {
        Finish(WatchEnd::Kind::kDetached);
        return true;
      }
      if (!greeted_ || key.empty()) continue;
      std::string message;
      console::Append(message, console::kKey, console::EncodeKey(key));
      link_.Send(message);
    }
    return false;
  }

  Platform& p_;
  CallerLink& link_;
  console::Reader reader_;
  bool greeted_ = false;
  WatchEnd end_;
};

}  // namespace

WatchEnd WatchConsole(Platform& platform) {
  return Session(platform).Run();
}

}  // namespace brim
