// brimwatch's pure rules: its command line, the socket names it reads, whom it trusts, and the
// listing's lines.

#include <gtest/gtest.h>

#include "platform/console/console_place.h"
#include "watch/node_listing.h"
#include "watch/socket_trust.h"
#include "watch/watch_options.h"

namespace brim {
namespace {

// A plain number fills node, --pid= fills pid and a socket path fills path; the fields not chosen
// keep 0 or "". A bare node3.sock counts as a path without any slash, while bogus does not.
TEST(WatchOptions, TargetsAndTheirErrors) {
  using Action = WatchOptions::Action;
  struct Case {
    std::vector<std::string> args;
    Action action;
    // Zero means not given, which is why "0" and "--pid=0" are errors instead of targets. Error
    // rows expect zeros too: "--pid=7" with "3" must not leave the 7 behind. 12345678901 does not
    // fit a 32-bit int and must be refused, not wrapped.
    int node, pid;
    std::string path, error;
  };
  const Case cases[] = {
      {{}, Action::kList, 0, 0, "", ""},
      {{"12"}, Action::kAttach, 12, 0, "", ""},
      {{"--pid=4711"}, Action::kAttach, 0, 4711, "", ""},
      {{"/run/brimquil/node1-4711.sock"},
       Action::kAttach,
       0,
       0,
       "/run/brimquil/node1-4711.sock",
       ""},
      {{"node3.sock"}, Action::kAttach, 0, 0, "node3.sock", ""},
      {{"--pid="}, Action::kError, 0, 0, "", "a pid is a number: --pid="},
      {{"--pid=0"}, Action::kError, 0, 0, "", "a pid is a number: --pid=0"},
      {{"--pid=12345678901"}, Action::kError, 0, 0, "", "a pid is a number: --pid=12345678901"},
      {{"--pid=7", "3"}, Action::kError, 0, 0, "", "give one node, one pid or one socket path"},
      {{"0"}, Action::kError, 0, 0, "", "a node number is 1 to 65535"},
      {{"bogus"}, Action::kError, 0, 0, "", "not a node number or a socket path: bogus"},
  };
  for (const Case& c : cases) {
    const WatchOptions options = ParseWatchOptions(c.args);
    EXPECT_EQ(options.action, c.action) << testing::PrintToString(c.args);
    EXPECT_EQ(options.node, c.node) << testing::PrintToString(c.args);
    EXPECT_EQ(options.pid, c.pid) << testing::PrintToString(c.args);
    EXPECT_EQ(options.path, c.path) << testing::PrintToString(c.args);
    EXPECT_EQ(options.error, c.error) << testing::PrintToString(c.args);
  }
}

// The whole name must match, so a prefix (xnode1.sock) or a suffix (node1.sock.old) is refused.
// Node runs from 1 to 65535 without leading zeros, and a dash must be followed by a pid above 0.
TEST(SocketNames, OnlyTheNamesDoorsGive) {
  struct Case {
    const char* name;
    // With a nonzero node, pid 0 means the name carries no pid, as in node1.sock.
    int node, pid;  // node 0: not a socket name
  };
  const Case cases[] = {
      {"node1.sock", 1, 0},    {"node12-4711.sock", 12, 4711}, {"node65535.sock", 65535, 0},
      {"node10.sock", 10, 0},  {"node0.sock", 0, 0},           {"node65536.sock", 0, 0},
      {"node01.sock", 0, 0},   {"node1-.sock", 0, 0},          {"node1-x.sock", 0, 0},
      {"node.sock", 0, 0},     {"node1.sock.old", 0, 0},       {"xnode1.sock", 0, 0},
      {"node1--2.sock", 0, 0}, {"node-1.sock", 0, 0},          {"node1-0.sock", 0, 0},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseSocketName(c.name);
    EXPECT_EQ(parsed ? parsed->node : 0, c.node) << c.name;
    EXPECT_EQ(parsed ? parsed->pid : 0, c.pid) << c.name;
  }
}

// The uid must be the last thing in the folder's name, so even a trailing slash gives nullopt.
// 4294967295 is the largest 32-bit value and still parses; 4294967296 must give nullopt, since
// wrapping would turn it into 0, root's uid.
TEST(SocketNames, AFolderNamedForAUidClaimsIt) {
  const std::pair<const char*, std::optional<uid_t>> cases[] = {
      {"/tmp/brimquil-1000", 1000},
      {"brimquil-0", 0},
      {"/tmp/brimquil-4294967295", 4294967295u},
      {"/tmp/brimquil-4294967296", std::nullopt},
      {"/tmp/brimquil-", std::nullopt},
      {"/tmp/brimquil-10x", std::nullopt},
      {"/tmp/brimquil-1000/", std::nullopt},
      {"/run/brimquil", std::nullopt},
  };
  // Comparing optionals keeps uid 0 apart from no uid at all.
  for (const auto& [folder, uid] : cases) EXPECT_EQ(TmpFolderUid(folder), uid) << folder;
}

// The folder's owner counts only when the watcher is root. Peer 1001 in 1001's own folder is
// therefore refused to watcher 1000, while peer 998 in 998's folder is accepted for watcher 0.
TEST(SocketTrust, TheListeningUserMustBeTheWatchersOrRootOrForRootTheFoldersOwner) {
  struct Case {
    uid_t peer, watcher, owner;
    bool trusted;
  };
  const Case cases[] = {
      {1000, 1000, 1000, true},   // the sysop's own door
      {0, 1000, 1000, true},      // a door run as root
      {1001, 1000, 1000, false},  // another user, in the sysop's folder
      {1001, 1000, 1001, false},  // another user's door: not for the sysop
      {998, 0, 998, true},        // root watching the BBS user's door in its folder
      {998, 0, 1001, false},      // root: a door that is not the folder owner's
      {0, 0, 998, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrustedPeer(c.peer, c.watcher, c.owner), c.trusted)
        << c.peer << " " << c.watcher << " " << c.owner;
  }
}

// The expected text is compared whole, so any change to spacing, headings or column order fails
// here. The longest address has 28 characters, so the ADDRESS column is 28 wide plus a gap of two;
// CALLER follows JOHN SMITH in the same way.
TEST(NodeListing, ShowsPidAndAddressInColumnsAsWideAsTheirEntries) {
  // The entries cover the substitutions: an empty caller or address and -1 seconds each print as
  // "-", and the control character \x07 prints as "?". Two entries share node 1 and must both be
  // listed, told apart by pid and socket.
  const std::vector<ListedNode> nodes = {
      {"/run/brimquil/node1.sock", {1, "JOHN SMITH", "socket", "board", 287, 4711, "203.0.113.7"}},
      {"/run/brimquil/node1-4712.sock",
       {1, "", "socket", "starting", -1, 4712, "2001:db8:85a3::8a2e:370:7334"}},
      {"/tmp/brimquil-998/node2.sock", {2, "SYSOP\x07", "LOCAL", "editor", 60, 99, ""}},
  };
  EXPECT_EQ(ListingText(nodes),
            "NODE      PID  CALLER      LINE    ADDRESS                       DOING     SECS LEFT"
            "  SOCKET\n"
            "   1     4711  JOHN SMITH  socket  203.0.113.7                   board           287"
            "  /run/brimquil/node1.sock\n"
            "   1     4712  -           socket  2001:db8:85a3::8a2e:370:7334  starting          -"
            "  /run/brimquil/node1-4712.sock\n"
            "   2       99  SYSOP?      LOCAL   -                             editor           60"
            "  /tmp/brimquil-998/node2.sock\n");
}

}  // namespace
}  // namespace brim
