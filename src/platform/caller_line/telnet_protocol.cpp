// Telnet through libtelnet. The options the line takes on: ECHO and SUPPRESS-GO-AHEAD on our
// side (offered at the start by a line that serves), SUPPRESS-GO-AHEAD on the client's side,
// and BINARY both ways when the client asks for it. libtelnet refuses every other option for
// us; the subnegotiations of options that are not on carry nothing for the door. Where the
// door asks what the caller's terminal speaks (--utf8=auto), a line that serves also asks the
// client for TERMINAL-TYPE and keeps the first type named; a client that offers it unasked is
// refused, as any other. A line that only answers never starts a negotiation: its peer is a
// BBS that did them with the caller and passes the door's bytes on as they are.

// libtelnet.h uses size_t without including its header.
#include <cstddef>
// clang-format off
#include <libtelnet.h>
// clang-format on

#include <cstdint>
#include <string>

#include "platform/caller_line/line_protocol.h"

namespace brim {

namespace {

constexpr telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

// Keeps a subnegotiation to its first kMostSubnegotiation bytes: the rest is dropped before
// libtelnet sees it, up to the IAC SE that ends it. (libtelnet's own limit, 16 KiB, lets the
// rest of an overlong one through as data.) A COMPRESS2 subnegotiation is dropped whole:
// libtelnet would inflate all the input after it, whether or not compression was agreed, and
// a few bytes from the client could become megabytes for the door.
class SubnegotiationCap {
 public:
  static constexpr int kMostSubnegotiation = 512;

  std::string Filter(std::string_view bytes) {
    std::string kept;
    kept.reserve(bytes.size());
    for (char ch : bytes) Take(static_cast<uint8_t>(ch), kept);
    return kept;
  }

 private:
  enum class State { kData, kIac, kSubOption, kOption, kSub, kSubIac, kDrop, kDropIac };

  void Take(uint8_t byte, std::string& kept) {
    switch (state_) {
      case State::kData:
        if (byte == TELNET_IAC) {
          state_ = State::kIac;  // held back until the next byte tells what it is
          return;
        }
        break;
      case State::kIac:
        if (byte == TELNET_SB) {
          state_ = State::kSubOption;  // held back until the option is known
          return;
        }
        state_ = byte >= TELNET_WILL && byte <= TELNET_DONT ? State::kOption : State::kData;
        kept.push_back(static_cast<char>(TELNET_IAC));
        break;
      case State::kSubOption:
        length_ = 0;
        if (byte == TELNET_TELOPT_COMPRESS2) {
          state_ = State::kDrop;
          return;
        }
        state_ = State::kSub;
        kept.push_back(static_cast<char>(TELNET_IAC));
        kept.push_back(static_cast<char>(TELNET_SB));
        break;
      case State::kOption:
        state_ = State::kData;
        break;
      case State::kSub:
        if (byte == TELNET_IAC) {
          state_ = State::kSubIac;
          return;
        }
        if (++length_ > kMostSubnegotiation) return;
        break;
      case State::kSubIac:
        if (byte == TELNET_IAC) {
          state_ = State::kSub;
          if (++length_ > kMostSubnegotiation) return;  // an escaped 0xFF
          kept.push_back(static_cast<char>(TELNET_IAC));
          break;
        }
        // IAC SE ends it; so does any other command, which then goes on as a command of its
        // own (a subnegotiation inside one, too, is seen here).
        kept.push_back(static_cast<char>(TELNET_IAC));
        kept.push_back(static_cast<char>(TELNET_SE));
        state_ = State::kData;
        if (byte != TELNET_SE) Resume(byte, kept);
        return;
      case State::kDrop:
        if (byte == TELNET_IAC) state_ = State::kDropIac;
        return;
      case State::kDropIac:
        state_ = byte == TELNET_IAC ? State::kDrop : State::kData;
        if (byte != TELNET_IAC && byte != TELNET_SE) Resume(byte, kept);
        return;
    }
    kept.push_back(static_cast<char>(byte));
  }

  // Takes the byte after an IAC that ended a subnegotiation as a fresh command.
  void Resume(uint8_t byte, std::string& kept) {
    state_ = State::kIac;
    Take(byte, kept);
  }

  State state_ = State::kData;
  int length_ = 0;
};

class TelnetProtocol final : public LineProtocol {
 public:
  explicit TelnetProtocol(bool opens)
      : telnet_(telnet_init(kOptions, &TelnetProtocol::OnEvent, 0, this)), opens_(opens) {}
  ~TelnetProtocol() override { telnet_free(telnet_); }
  TelnetProtocol(const TelnetProtocol&) = delete;
  TelnetProtocol& operator=(const TelnetProtocol&) = delete;

  void Start(std::string& wire) override {
    if (!opens_) return;
    Target to(*this, nullptr, &wire);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
  }

  void Received(std::string_view bytes, std::string& data, std::string& wire) override {
    Target to(*this, &data, &wire);
    const std::string kept = cap_.Filter(bytes);
    telnet_recv(telnet_, kept.data(), kept.size());
  }

  void Encode(std::string_view bytes, std::string& wire) override {
    Target to(*this, nullptr, &wire);
    telnet_send(telnet_, bytes.data(), bytes.size());
  }

  void AskTerminalType(std::string& wire) override {
    if (typeAsked_ || !opens_) return;
    typeAsked_ = true;
    Target to(*this, nullptr, &wire);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_TTYPE);
  }

  std::string TerminalType() const override { return terminalType_; }

 private:
  // Where the events of one call go.
  struct Target {
    Target(TelnetProtocol& p, std::string* data, std::string* wire) : p_(p) {
      p_.data_ = data;
      p_.wire_ = wire;
    }
    ~Target() { p_.data_ = p_.wire_ = nullptr; }
    TelnetProtocol& p_;
  };

  static void OnEvent(telnet_t*, telnet_event_t* event, void* self) {
    static_cast<TelnetProtocol*>(self)->Handle(*event);
  }

  void Handle(const telnet_event_t& event) {
    switch (event.type) {
      case TELNET_EV_DATA:
        if (data_) Data(std::string_view(event.data.buffer, event.data.size));
        break;
      case TELNET_EV_SEND:
        if (wire_) wire_->append(event.data.buffer, event.data.size);
        break;
      case TELNET_EV_WILL:
        if (event.neg.telopt == TELNET_TELOPT_BINARY) binaryIn_ = true;
        // libtelnet reports WILL TERMINAL-TYPE only as the answer to our DO.
        if (event.neg.telopt == TELNET_TELOPT_TTYPE && typeAsked_) telnet_ttype_send(telnet_);
        break;
      case TELNET_EV_TTYPE:
        if (typeAsked_ && terminalType_.empty() && event.ttype.cmd == TELNET_TTYPE_IS &&
            event.ttype.name != nullptr) {
          terminalType_ = std::string(event.ttype.name).substr(0, kMostTerminalType);
        }
        break;
      case TELNET_EV_WONT:
        if (event.neg.telopt == TELNET_TELOPT_BINARY) binaryIn_ = false;
        break;
      default:
        // Other commands, subnegotiations and libtelnet's own complaints about a malformed
        // stream carry nothing for the door.
        break;
    }
  }

  // A telnet client ends a line with CR LF, or CR NUL for a bare CR; the door takes CR alone
  // as the line's end, so the byte after a CR is dropped when it is one of those two. In
  // binary mode the bytes are the caller's as they come.
  void Data(std::string_view bytes) {
    for (char byte : bytes) {
      const bool afterCr = afterCr_;
      afterCr_ = byte == '\r' && !binaryIn_;
      if (afterCr && (byte == '\n' || byte == '\0')) continue;
      data_->push_back(byte);
    }
  }

  // The longest terminal type kept; RFC 1010 names are at most 40 characters.
  static constexpr size_t kMostTerminalType = 40;

  telnet_t* telnet_;
  const bool opens_;
  bool typeAsked_ = false;
  std::string terminalType_;
  std::string* data_ = nullptr;
  std::string* wire_ = nullptr;
  bool binaryIn_ = false;
  bool afterCr_ = false;
  SubnegotiationCap cap_;
};

}  // namespace

std::unique_ptr<LineProtocol> MakeTelnetProtocol(bool opens) {
  return std::make_unique<TelnetProtocol>(opens);
}

std::unique_ptr<LineProtocol> MakeLineProtocol(TelnetRole role) {
  if (role == TelnetRole::kNone) return std::make_unique<RawProtocol>();
  return MakeTelnetProtocol(role == TelnetRole::kServes);
}

}  // namespace brim
