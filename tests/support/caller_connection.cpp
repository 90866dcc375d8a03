/*
 * Pairs a loopback listener with the caller's client, accepts the BBS's end close-on-exec, and
 * closes that end at most once.
 */
#include "support/caller_connection.h"

#include <sys/socket.h>
#include <unistd.h>

namespace brim::test {

CallerConnection::CallerConnection() : listener(ListenOnLoopback(port)), client(port) {
  bbsSide = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

CallerConnection::~CallerConnection() {
  HandedOver();
  close(listener);
}

void CallerConnection::HandedOver() {
  if (bbsSide >= 0) close(bbsSide);
  bbsSide = -1;
}

}  // namespace brim::test
