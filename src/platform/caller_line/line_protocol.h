#pragma once
// What a stream link speaks on its descriptor: the bytes as they are, or a protocol (telnet)
// that wraps the caller's bytes. Pure: it turns bytes into bytes and never touches a descriptor.

#include <memory>
#include <string>
#include <string_view>

namespace brim {

class LineProtocol {
 public:
  virtual ~LineProtocol() = default;
  // What goes on the wire when the line opens (a protocol's first offers).
  virtual void Start(std::string& wire) = 0;
  // Received wire bytes: the caller's own bytes are appended to data, answers the protocol
  // owes the peer to wire.
  virtual void Received(std::string_view bytes, std::string& data, std::string& wire) = 0;
  // The caller's bytes to send, in wire form, appended to wire.
  virtual void Encode(std::string_view bytes, std::string& wire) = 0;
  // Asks the peer to name its terminal type, appending the question to wire; a protocol
  // without one does nothing.
  virtual void AskTerminalType(std::string& /*wire*/) {}
  // The first terminal type the peer named, as it came; "" until then.
  virtual std::string TerminalType() const { return {}; }
};

// The bytes pass as they are.
class RawProtocol final : public LineProtocol {
 public:
  void Start(std::string&) override {}
  void Received(std::string_view bytes, std::string& data, std::string&) override {
    data.append(bytes);
  }
  void Encode(std::string_view bytes, std::string& wire) override { wire.append(bytes); }
};

// How a stream line speaks telnet.
enum class TelnetRole {
  kNone,     // a clean byte stream
  kAnswers,  // a BBS negotiated with the caller already and hands the line on: the door starts
             // no negotiation (the BBS would pass its offers to the caller's screen), but it
             // still takes negotiations out of the data and answers them
  kServes,   // the door is the telnet server on a connection no one negotiated on (one it
             // accepted, or one that inetd, systemd or socat hands over fresh): it opens the
             // negotiation itself
};

// Telnet through libtelnet: negotiations are answered and kept out of the data, 0xFF is
// escaped. A server (opens true) offers to echo and to suppress go-ahead, so that a client
// sends each key as it is typed, and may ask for the terminal type; a line that only answers
// sends nothing of its own.
std::unique_ptr<LineProtocol> MakeTelnetProtocol(bool opens = true);

// The protocol for a role: none, or telnet that answers or serves.
std::unique_ptr<LineProtocol> MakeLineProtocol(TelnetRole role);

}  // namespace brim
