// The sysop's console of a door that runs without a terminal: brimwatch [NODE | PATH]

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

int Attach(const brim::WatchOptions& options) {
  std::string path = options.path;
  if (path.empty()) {
    auto found = brim::FindNodeSocket(options.node);
    if (!found) {
      std::string folders;
      for (const std::string& folder : brim::RuntimeFoldersToSearch()) {
        folders += (folders.empty() ? "" : " or ") + folder;
      }
      return Fail("no door on node " + std::to_string(options.node) + ": no " +
                  brim::NodeSocketName(options.node) + " in " + folders);
    }
    path = *found;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    return Fail("attaching needs a terminal on standard input and output");
  }
  brim::Connection connection = brim::ConnectConsole(path);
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
  platform->SetLink(brim::MakeSocketLink(connection.fd, false, true));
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
      std::fputs(brim::ListingText(brim::LiveNodes()).c_str(), stdout);
      return 0;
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
