// Any bytes from a telnet client, in any pieces: the line never crashes, never gives the door
// more bytes than came in, owes the client no more answers than it was asked, and what it
// sends reads back as it was meant.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/caller_line/line_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = data[0] % 17 + 1;
  std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  auto telnet = brim::MakeTelnetProtocol();
  std::string offers, received, answers;
  telnet->Start(offers);
  for (size_t at = 0; at < stream.size(); at += piece) {
    telnet->Received(stream.substr(at, piece), received, answers);
  }
  if (received.size() > stream.size() || answers.size() > stream.size()) __builtin_trap();

  // The door's own bytes survive the trip through escaping, whatever they are (a CR is sent
  // as the door sends it, so it is left out here: the receiving side folds CR LF).
  std::string sent;
  for (char ch : received) {
    if (ch != '\r') sent.push_back(ch);
  }
  std::string wire, back, ignored;
  telnet->Encode(sent, wire);
  auto peer = brim::MakeTelnetProtocol();
  peer->Received(wire, back, ignored);
  if (back != sent) __builtin_trap();
  return 0;
}
