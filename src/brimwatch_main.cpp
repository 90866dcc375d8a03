// The sysop's console of a door that runs without a terminal: brimwatch [NODE | --pid=PID | PATH]

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/caller_line/socket_link.h"
#include "platform/console/console_place.h"
#include "platform/diagnostics.h"
#include "platform/linux_platform.h"
#include "watch/console_connect.h"
#include "watch/node_listing.h"
#include "watch/watch_options.h"
#include "watch/watch_session.h"

namespace {

int Fail(const std::string& why) {
  brim::Diagnose(brim::Severity::kError, why);
  return 2;
}

// Folders and sockets that failed the checks, and doors that did not answer: one line each.
void Tell(const brim::Listing& listing) {
  for (const std::string& line : listing.untrusted) brim::Diagnose(brim::Severity::kWarning, line);
  for (const std::string& line : listing.unreachable)
    brim::Diagnose(brim::Severity::kWarning, line);
}

int List() {
  const brim::Listing listing = brim::LiveNodes();
  std::fputs(brim::ListingText(listing.nodes).c_str(), stdout);
  std::fflush(stdout);
  Tell(listing);
  return listing.untrusted.empty() ? 0 : 2;
}

// The socket of the one live door on the node, or of the process; "" and a line that says why
// when there is none, or more than one to choose from.
std::string FindDoor(const brim::WatchOptions& options) {
  brim::Listing listing = brim::LiveNodes(options.pid > 0 ? 0 : options.node);
  Tell(listing);
  auto& nodes = listing.nodes;
  if (options.pid > 0) {
    std::erase_if(nodes,
                  [&](const brim::ListedNode& node) { return node.status.pid != options.pid; });
  }
  const std::string which = options.pid > 0 ? "with pid " + std::to_string(options.pid)
                                            : "on node " + std::to_string(options.node);
  if (nodes.empty()) {
    Fail("no door " + which + ": none answered in " + brim::RuntimeFoldersText());
    return "";
  }
  if (nodes.size() > 1) {
    Fail(std::to_string(nodes.size()) + " doors are " + which +
         "; pick one by its pid (brimwatch --pid=PID) or its socket's path:");
    std::fputs(brim::ListingText(nodes).c_str(), stderr);
    return "";
  }
  return nodes[0].path;
}

int Attach(const brim::WatchOptions& options) {
  std::string path = options.path.empty() ? FindDoor(options) : options.path;
  if (path.empty()) return 2;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    // Without a terminal nothing is sent; a door that breaks the rules is the line to give.
    brim::Connection probe = brim::ConnectConsole(path);
    if (probe.fd < 0) return Fail(probe.error);
    close(probe.fd);
    return Fail("attaching needs a terminal on standard input and output");
  }
  brim::Connection connection = brim::ConnectAndGreet(path, brim::console::kAttach);
  if (connection.fd < 0) return Fail(connection.error);

  brim::LinuxPlatformOptions platformOptions;
  platformOptions.sound = false;
  auto platform = brim::MakeLinuxPlatform(platformOptions);
  if (!platform->HasConsole()) {
    close(connection.fd);
    const std::string trouble = platform->ConsoleTrouble();
    platform.reset();
    return Fail(trouble.empty() ? "this terminal cannot be drawn on (is TERM set?)"
                                : "this terminal cannot be drawn on: " + trouble);
  }
  platform->SetLink(brim::MakeSocketLink(connection.fd, brim::TelnetRole::kNone, true));
  const brim::WatchEnd end = brim::WatchConsole(*platform);
  // The terminal is the sysop's again, with the door's last screen left on it.
  platform.reset();

  const std::string node = "node " + std::to_string(end.node);
  switch (end.kind) {
    case brim::WatchEnd::Kind::kEnded:
      std::printf("brimwatch: %s ended\n", node.c_str());
      return 0;
    case brim::WatchEnd::Kind::kDetached:
      std::printf("brimwatch: detached from %s\n", node.c_str());
      return 0;
    case brim::WatchEnd::Kind::kStopped:
      return 0;
    case brim::WatchEnd::Kind::kRefused:
      break;
  }
  return Fail(path + ": " + end.why);
}

}  // namespace

int main(int argc, char** argv) {
  brim::OpenDiagnostics("brimwatch");
  const brim::WatchOptions options =
      brim::ParseWatchOptions(std::vector<std::string>(argv + 1, argv + argc));
  switch (options.action) {
    case brim::WatchOptions::Action::kHelp:
      std::fputs(brim::WatchUsageText().c_str(), stdout);
      return 0;
    case brim::WatchOptions::Action::kVersion:
      std::fputs(brim::WatchVersionLine().c_str(), stdout);
      return 0;
    case brim::WatchOptions::Action::kError:
      std::fprintf(stderr, "brimwatch: %s\n", options.error.c_str());
      return 2;
    case brim::WatchOptions::Action::kList:
      return List();
    case brim::WatchOptions::Action::kAttach:
      break;
  }
  try {
    return Attach(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "brimwatch: %s\n", error.what());
    return 1;
  }
}
