#include "watch/node_listing.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/console/console_place.h"
#include "platform/console/console_protocol.h"
#include "platform/cp437_glyphs.h"
#include "platform/system_clock.h"
#include "watch/console_connect.h"

namespace brim {

namespace {

// Doors asked at once, at most, so the descriptors never run out.
constexpr size_t kMostAskedAtOnce = 64;
// The widest a column of the door's texts grows.
constexpr size_t kNameWidth = 24, kAddressWidth = 39, kTextWidth = 10;

// A text from a door, fit for one cell of a terminal line: controls become "?".
std::string Shown(std::string text, size_t width) {
  if (text.empty()) text = "-";
  if (text.size() > width) text.resize(width);
  for (char& ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 32 || byte == 127) ch = '?';
  }
  std::string shown = Cp437ToUtf8(text);
  shown.append(width - text.size(), ' ');
  return shown;
}

// One door being asked.
struct Asking {
  size_t index = 0;
  int fd = -1;
  console::Reader reader;
  bool greeted = false;
};

// Reads what came from a door; true when it is done with (answered, refused or closed).
bool TakeAnswer(Asking& door, std::optional<ConsoleStatus>& status) {
  char bytes[1024];
  const ssize_t got = read(door.fd, bytes, sizeof bytes);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (got <= 0) return true;
  door.reader.Feed(std::string_view(bytes, static_cast<size_t>(got)));
  while (auto message = door.reader.Next()) {
    if (message->type == console::kHello) {
      auto hello = console::DecodeHello(message->payload);
      door.greeted = hello && hello->version == console::kVersion;
      if (!door.greeted) return true;
    } else if (message->type == console::kStatus && door.greeted) {
      status = console::DecodeStatus(message->payload);
      return true;
    }
  }
  return door.reader.Broken();
}

// Asks up to kMostAskedAtOnce doors, filling answers at their indexes.
void AskBatch(const std::vector<std::string>& paths, size_t first, size_t last, int limitMs,
              std::vector<std::optional<ConsoleStatus>>& answers, Listing& listing) {
  std::vector<Asking> asking;
  for (size_t i = first; i < last; ++i) {
    Connection connection = ConnectAndGreet(paths[i], console::kList);
    if (connection.failure == Connection::Failure::kUntrusted) {
      listing.untrusted.push_back(connection.error);
    } else if (connection.failure == Connection::Failure::kOther) {
      listing.unreachable.push_back(connection.error);
    } else if (connection.fd >= 0) {
      asking.push_back({i, connection.fd, console::Reader(), false});
    }
  }
  const long long until = MonotonicMs() + limitMs;
  while (!asking.empty()) {
    const long long left = until - MonotonicMs();
    std::vector<pollfd> fds;
    for (const Asking& door : asking) fds.push_back({door.fd, POLLIN, 0});
    if (left <= 0 || poll(fds.data(), fds.size(), static_cast<int>(left)) < 0) {
      if (left > 0 && errno == EINTR) continue;
      break;
    }
    for (size_t i = asking.size(); i-- > 0;) {
      if (fds[i].revents == 0 || !TakeAnswer(asking[i], answers[asking[i].index])) continue;
      close(asking[i].fd);
      asking.erase(asking.begin() + static_cast<long>(i));
    }
  }
  for (const Asking& door : asking) {
    listing.unreachable.push_back(paths[door.index] + ": the door does not answer");
    close(door.fd);
  }
}

}  // namespace

Listing AskDoors(const std::vector<std::string>& paths, int limitMs) {
  Listing listing;
  std::vector<std::optional<ConsoleStatus>> answers(paths.size());
  for (size_t first = 0; first < paths.size(); first += kMostAskedAtOnce) {
    AskBatch(paths, first, std::min(paths.size(), first + kMostAskedAtOnce), limitMs, answers,
             listing);
  }
  for (size_t i = 0; i < paths.size(); ++i) {
    if (answers[i]) listing.nodes.push_back({paths[i], std::move(*answers[i])});
  }
  return listing;
}

std::optional<ConsoleStatus> AskStatus(const std::string& path, int limitMs) {
  Listing listing = AskDoors({path}, limitMs);
  if (listing.nodes.empty()) return std::nullopt;
  return std::move(listing.nodes[0].status);
}

Listing LiveNodes(int node) {
  SearchFolders search = TrustedRuntimeFolders();
  Listing listing = AskDoors(ConsoleSockets(search.folders, node));
  listing.untrusted.insert(listing.untrusted.begin(), search.doubts.begin(), search.doubts.end());
  listing.unreachable.insert(listing.unreachable.begin(), search.unreadable.begin(),
                             search.unreadable.end());
  return listing;
}

std::string ListingText(const std::vector<ListedNode>& nodes) {
  if (nodes.empty()) return "No live node (looked in " + RuntimeFoldersText() + ").\n";
  // The columns of the door's texts are as wide as their widest entry, within a cap.
  size_t name = 6, line = 4, address = 7, doing = 5;
  for (const ListedNode& node : nodes) {
    const ConsoleStatus& s = node.status;
    name = std::max(name, std::min(s.caller.size(), kNameWidth));
    line = std::max(line, std::min(s.line.size(), kTextWidth));
    address = std::max(address, std::min(s.address.size(), kAddressWidth));
    doing = std::max(doing, std::min(s.stage.size(), kTextWidth));
  }
  std::string text = "NODE      PID  " + Shown("CALLER", name) + "  " + Shown("LINE", line) + "  " +
                     Shown("ADDRESS", address) + "  " + Shown("DOING", doing) +
                     "  SECS LEFT  SOCKET\n";
  for (const ListedNode& node : nodes) {
    const ConsoleStatus& s = node.status;
    char head[32], tail[32];
    std::snprintf(head, sizeof head, "%4d  %7d  ", s.node, s.pid);
    const std::string left = s.secondsLeft < 0 ? "-" : std::to_string(s.secondsLeft);
    std::snprintf(tail, sizeof tail, "  %9s  ", left.c_str());
    text += head + Shown(s.caller, name) + "  " + Shown(s.line, line) + "  " +
            Shown(s.address, address) + "  " + Shown(s.stage, doing) + tail + node.path + "\n";
  }
  return text;
}

}  // namespace brim
