#pragma once
// A caller's connection as a BBS holds it when it starts a socket door: a telnet client at the
// caller's end on loopback TCP, and the accepted end, which the BBS hands the door.

#include "support/telnet_client.h"

namespace brim::test {

struct CallerConnection {
  CallerConnection();
  ~CallerConnection();
  CallerConnection(const CallerConnection&) = delete;
  CallerConnection& operator=(const CallerConnection&) = delete;

  // The BBS's copy is closed once the door has its own, so the door's end is the last one.
  void HandedOver();

  uint16_t port = 0;
  int listener;
  TelnetClient client;
  int bbsSide = -1;
};

}  // namespace brim::test
