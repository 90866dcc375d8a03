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

// Telnet through libtelnet: negotiations are answered and kept out of the data, 0xFF is
// escaped, and the line offers to echo and to suppress go-ahead, so that a client sends each
// key as it is typed.
std::unique_ptr<LineProtocol> MakeTelnetProtocol();

}  // namespace brim
