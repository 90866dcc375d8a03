#pragma once
// The caller on a connected TCP socket: one the BBS passed down, or one the door accepted.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/caller_line/caller_link.h"
#include "platform/caller_line/line_protocol.h"

namespace brim {

// Why fd cannot be the caller's line (not open, not a connected stream socket), or nullopt.
std::optional<std::string> CheckCallerSocket(int fd);

// telnet: how the stream speaks telnet (see line_protocol.h). ownsConnection: the door
// accepted it and ends it at close; a socket the BBS passed down stays connected for the BBS.
std::unique_ptr<CallerLink> MakeSocketLink(int fd, TelnetRole telnet, bool ownsConnection);

struct Accepted {
  int fd = -1;           // the connection, or -1
  bool stopped = false;  // SIGINT, SIGTERM or SIGHUP came while waiting
  std::string error;     // why there is none, when not stopped
};

// Binds address:port (SO_REUSEADDR), calls waiting(where) with the address it listens on,
// accepts one connection and closes the listener.
Accepted AcceptOneCaller(const std::string& address, uint16_t port,
                         void (*waiting)(const std::string& where));

}  // namespace brim
