/*
 * Polls doors over their console sockets and lays their answers out as a table. AskDoors cuts the
 * paths into batches; AskBatch has Start connect and greet each door, then polls the open
 * connections and hands readable ones to TakeAnswer until each has answered, failed or run out of
 * time. Statuses land in a vector indexed like the paths, so the order in which doors answer does
 * not matter, while failures become lines in the shared Listing. LiveNodes feeds this with the
 * sockets found in trusted folders, and ListingText formats the result.
 */
#include "watch/node_listing.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/console/console_place.h"
#include "platform/console/console_protocol.h"
#include "platform/system_clock.h"
#include "shared/cp437_glyphs.h"
#include "watch/console_connect.h"

namespace brim {

namespace {

// Doors asked at once, at most, so the descriptors never run out.
constexpr size_t kMostAskedAtOnce = 64;
// The widest a column of the door's texts grows.
constexpr size_t kNameWidth = 24, kAddressWidth = 39, kTextWidth = 10;

// A text from a door, fit for one cell of a terminal line: controls become "?".
std::string Shown(std::string text, size_t width) {
  // An empty text becomes a dash, so the column still shows that there is a value to read.
  if (text.empty()) text = "-";
  if (text.size() > width) text.resize(width);
  for (char& ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 32 || byte == 127) ch = '?';
  }
  // The padding counts the CP437 bytes, one per cell, and not the UTF-8 bytes, of which a single
  // glyph can take several. "Bob" in a width of 6 gets 3 spaces.
  std::string shown = Cp437ToUtf8(text);
  shown.append(width - text.size(), ' ');
  return shown;
}

// One door being asked.
struct Asking {
  // The place in both paths and answers. It stays with the door when others are erased from the
  // asking list, and tries likewise lasts across reconnections.
  size_t index = 0;
  int fd = -1;
  int tries = 0;
  console::Reader reader;
  bool greeted = false;
};

// kUnanswered means closed before a valid hello, which is worth another try; kFailed is final and
// comes with a reason.
enum class Answer { kWaiting, kStatus, kUnanswered, kFailed };

// Reads what came from a door: its status, or why there is none.
Answer TakeAnswer(Asking& door, std::optional<ConsoleStatus>& status, std::string& why) {
  char bytes[1024];
  const ssize_t got = read(door.fd, bytes, sizeof bytes);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return Answer::kWaiting;
  // A close or read error before the hello is told apart from one after it: only the former leads
  // back to Start.
  if (got <= 0 && !door.greeted) return Answer::kUnanswered;
  why = "the door closed the connection without its status";
  if (got <= 0) return Answer::kFailed;
  door.reader.Feed(std::string_view(bytes, static_cast<size_t>(got)));
  // One read may bring several messages or only part of one, so the reader lives in Asking and is
  // drained here each time. A hello and a status arriving together are both handled in this pass.
  while (auto message = door.reader.Next()) {
    if (message->type == console::kHello) {
      auto hello = console::DecodeHello(message->payload);
      door.greeted = hello && hello->version == console::kVersion;
      if (door.greeted) continue;
      why = hello ? "the door speaks console protocol " + std::to_string(hello->version) +
                        ", this brimwatch " + std::to_string(console::kVersion)
                  : "the door's greeting is malformed";
      return Answer::kFailed;
    }
    if (message->type == console::kRefused) {
      why = "the door refused: " + message->payload.substr(0, console::kMostText);
      return Answer::kFailed;
    }
    // A status that comes before the hello is passed over, as are message types not named here.
    if (message->type == console::kStatus && door.greeted) {
      status = console::DecodeStatus(message->payload);
      why = "the door's status is malformed";
      return status ? Answer::kStatus : Answer::kFailed;
    }
  }
  // The reason is set even when the answer is kWaiting; the caller reads it only on kFailed.
  why = "the door sent a message longer than the protocol allows";
  return door.reader.Broken() ? Answer::kFailed : Answer::kWaiting;
}

// Connects to the door of paths[door.index] and greets it, again when a crowded door closed
// the connection first; false, with the line said, when it cannot be asked.
bool Start(const std::vector<std::string>& paths, Asking& door, Listing& listing) {
  const std::string& path = paths[door.index];
  // The count is kept in the door and not reset, so all calls together make at most kGreetTries
  // (5) connections for one door.
  while (door.tries++ < kGreetTries) {
    Connection connection = ConnectConsole(path);
    if (connection.failure == Connection::Failure::kUntrusted) {
      listing.untrusted.push_back(connection.error);
      return false;
    }
    if (connection.failure != Connection::Failure::kNone) {
      if (connection.failure == Connection::Failure::kOther) {
        listing.unreachable.push_back(connection.error);
      }
      // A door that is gone leaves no line at all, which is how stale sockets drop out of the
      // listing.
      return false;
    }
    // Greet returns a reason on failure, so an empty result is success. The reader and greeted are
    // then reset, because bytes or a hello from an earlier connection must not count for this one.
    if (!Greet(connection.fd, console::kList)) {
      door.fd = connection.fd;
      door.reader = console::Reader();
      door.greeted = false;
      return true;
    }
    close(connection.fd);
  }
  listing.unreachable.push_back(path + ": the door closed the connection before answering");
  return false;
}

// Asks the doors of paths[first] to paths[last - 1] at once, filling answers at their indexes.
void AskBatch(const std::vector<std::string>& paths, size_t first, size_t last, int limitMs,
              std::vector<std::optional<ConsoleStatus>>& answers, Listing& listing) {
  std::vector<Asking> asking;
  for (size_t i = first; i < last; ++i) {
    Asking door;
    door.index = i;
    if (Start(paths, door, listing)) asking.push_back(std::move(door));
  }
  // The limit starts once the whole batch has been greeted and is shared by its doors; a
  // reconnection does not extend it.
  const long long until = MonotonicMs() + limitMs;
  while (!asking.empty()) {
    const long long left = until - MonotonicMs();
    std::vector<pollfd> fds;
    for (const Asking& door : asking) fds.push_back({door.fd, POLLIN, 0});
    if (left <= 0 || poll(fds.data(), fds.size(), static_cast<int>(left)) < 0) {
      if (left > 0 && errno == EINTR) continue;
      break;
    }
    // Walks backwards because erasing entry i shifts only those after it, already handled; the
    // entries still to come keep matching fds[i].
    for (size_t i = asking.size(); i-- > 0;) {
      Asking& door = asking[i];
      std::string why;
      const Answer answer =
          fds[i].revents == 0 ? Answer::kWaiting : TakeAnswer(door, answers[door.index], why);
      if (answer == Answer::kWaiting) continue;
      close(door.fd);
      if (answer == Answer::kUnanswered) {
        // The old descriptor is closed by now. Start put a new one in door, which the next pass
        // polls since fds is rebuilt each time.
        if (Start(paths, door, listing)) continue;  // else it said why
      } else if (answer != Answer::kStatus) {
        listing.unreachable.push_back(paths[door.index] + ": " + why);
      }
      asking.erase(asking.begin() + static_cast<long>(i));
    }
  }
  // Whatever is left here never finished, and its descriptor is still open.
  for (const Asking& door : asking) {
    listing.unreachable.push_back(paths[door.index] + ": the door does not answer");
    close(door.fd);
  }
}

}  // namespace

Listing AskDoors(const std::vector<std::string>& paths, int limitMs) {
  Listing listing;
  std::vector<std::optional<ConsoleStatus>> answers(paths.size());
  // Batches run one after another, each with its own limit: 130 paths make batches of 64, 64 and
  // 2, so up to three limits may pass.
  for (size_t first = 0; first < paths.size(); first += kMostAskedAtOnce) {
    AskBatch(paths, first, std::min(paths.size(), first + kMostAskedAtOnce), limitMs, answers,
             listing);
  }
  for (size_t i = 0; i < paths.size(); ++i) {
    if (answers[i]) listing.nodes.push_back({paths[i], std::move(*answers[i])});
  }
  return listing;
}

// The reasons collected in the listing are dropped; a caller that needs them uses AskDoors.
std::optional<ConsoleStatus> AskStatus(const std::string& path, int limitMs) {
  Listing listing = AskDoors({path}, limitMs);
  if (listing.nodes.empty()) return std::nullopt;
  return std::move(listing.nodes[0].status);
}

Listing LiveNodes(int node) {
  SearchFolders search = TrustedRuntimeFolders();
  Listing listing = AskDoors(ConsoleSockets(search.folders, node));
  // Folder problems go in front of the lines about single sockets.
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
    // The width starts at the heading's length and stops at the cap: a 3-letter caller keeps 6, a
    // 30-letter one gives 24.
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
    // These widths must match the heading: 4 + 2 + 7 + 2 makes the 15 characters of "NODE      PID
    // ".
    std::snprintf(head, sizeof head, "%4d  %7d  ", s.node, s.pid);
    const std::string left = s.secondsLeft < 0 ? "-" : std::to_string(s.secondsLeft);
    std::snprintf(tail, sizeof tail, "  %9s  ", left.c_str());
    text += head + Shown(s.caller, name) + "  " + Shown(s.line, line) + "  " +
            Shown(s.address, address) + "  " + Shown(s.stage, doing) + tail + node.path + "\n";
  }
  return text;
}

}  // namespace brim
