// The door's console socket reading what a watcher sends: arbitrary bytes from a connected
// peer. The door never crashes, takes only well-formed keys and never more than its cap, and
// is done with the peer once it has closed its side.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/console/console_socket.h"
#include "watch/console_connect.h"

namespace {

brim::ConsoleSocket& Door() {
  static std::unique_ptr<brim::ConsoleSocket> socket = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "brimfuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    static std::string folder = pattern;
    std::atexit([] { std::filesystem::remove_all(folder); });
    auto opened = brim::ConsoleSocket::Open(folder + "/node1.sock", 1);
    if (!opened) std::abort();
    return opened;
  }();
  return *socket;
}

void Service(brim::ConsoleSocket& door, const brim::LocalScreen& screen) {
  std::vector<pollfd> fds;
  door.AddPollFds(fds);
  poll(fds.data(), fds.size(), 0);
  door.Service(fds.data(), fds.size(), screen, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  brim::ConsoleSocket& door = Door();
  static const brim::LocalScreen screen;
  brim::Connection peer = brim::ConnectConsole(door.Path());
  if (peer.fd < 0) std::abort();
  Service(door, screen);
  size_t sent = 0;
  while (sent < size) {
    ssize_t wrote = send(peer.fd, data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (wrote <= 0) break;
    sent += static_cast<size_t>(wrote);
    Service(door, screen);
  }
  shutdown(peer.fd, SHUT_WR);
  for (int pass = 0; pass < 20 && door.Watched(); ++pass) {
    char drain[65536];
    while (recv(peer.fd, drain, sizeof drain, MSG_DONTWAIT) > 0) {
    }
    Service(door, screen);
  }
  close(peer.fd);
  for (int pass = 0; pass < 4; ++pass) Service(door, screen);
  if (door.Watched()) std::abort();
  if (door.Keys().size() > brim::ConsoleSocket::kMostKeys) std::abort();
  for (const brim::Key& key : door.Keys()) {
    const bool plain = key.size() == 1 && key[0] != '\0';
    if (!plain && !brim::IsExtended(key)) std::abort();
  }
  door.Keys().clear();
  return 0;
}
