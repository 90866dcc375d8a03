#include "watch/node_listing.h"

#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/console/console_place.h"
#include "platform/console/console_protocol.h"
#include "platform/cp437_glyphs.h"
#include "platform/system_clock.h"
#include "watch/console_connect.h"

namespace brim {

namespace {

constexpr size_t kNameWidth = 24;

// A text from a door, fit for one cell of a terminal line: controls become "?".
std::string Shown(std::string text, size_t width) {
  if (text.size() > width) text.resize(width);
  for (char& ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 32 || byte == 127) ch = '?';
  }
  std::string shown = Cp437ToUtf8(text);
  shown.append(width - text.size(), ' ');
  return shown;
}

}  // namespace

std::optional<ConsoleStatus> AskStatus(const std::string& path, int limitMs) {
  Connection connection = ConnectConsole(path);
  if (connection.fd < 0) return std::nullopt;
  std::string hello;
  console::Append(hello, console::kHello,
                  console::EncodeHello({console::kVersion, console::kList}));
  if (send(connection.fd, hello.data(), hello.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(hello.size())) {
    close(connection.fd);
    return std::nullopt;
  }
  console::Reader reader;
  std::optional<ConsoleStatus> status;
  bool greeted = false;
  const long long until = brim::MonotonicMs() + limitMs;
  while (!status && !reader.Broken()) {
    const long long left = until - brim::MonotonicMs();
    if (left <= 0) break;
    pollfd ready{connection.fd, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left)) <= 0) break;
    char bytes[1024];
    ssize_t got = read(connection.fd, bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    reader.Feed(std::string_view(bytes, static_cast<size_t>(got)));
    while (auto message = reader.Next()) {
      if (message->type == console::kHello) {
        auto door = console::DecodeHello(message->payload);
        greeted = door && door->version == console::kVersion;
      } else if (message->type == console::kStatus && greeted) {
        status = console::DecodeStatus(message->payload);
      }
    }
  }
  close(connection.fd);
  return status;
}

std::vector<ListedNode> LiveNodes() {
  std::vector<ListedNode> nodes;
  for (const std::string& path : ConsoleSockets()) {
    if (auto status = AskStatus(path)) nodes.push_back({path, std::move(*status)});
  }
  return nodes;
}

std::string ListingText(const std::vector<ListedNode>& nodes) {
  if (nodes.empty()) {
    std::string folders;
    for (const std::string& folder : RuntimeFoldersToSearch()) {
      folders += (folders.empty() ? "" : ", ") + folder;
    }
    return "No live node (looked in " + folders + ").\n";
  }
  std::string text = "NODE  CALLER                    LINE     DOING       SECS LEFT  SOCKET\n";
  for (const ListedNode& node : nodes) {
    const ConsoleStatus& s = node.status;
    char head[16], tail[64];
    std::snprintf(head, sizeof head, "%4d  ", s.node);
    const std::string left = s.secondsLeft < 0 ? "-" : std::to_string(s.secondsLeft);
    std::snprintf(tail, sizeof tail, "%9s  ", left.c_str());
    text += head + Shown(s.caller.empty() ? "-" : s.caller, kNameWidth) + "  " + Shown(s.line, 7) +
            "  " + Shown(s.stage, 10) + "  " + tail + node.path + "\n";
  }
  return text;
}

}  // namespace brim
