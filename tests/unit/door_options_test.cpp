// The door's command line: long options out first, the rest is the command tail.

#include "door/startup/door_options.h"

#include <gtest/gtest.h>

namespace brim {
namespace {

using Action = DoorCommandLine::Action;
using Transport = DoorCommandLine::Transport;

// Words that are not long options keep their order, lose outer blanks, are put in capitals and are
// joined by one blank: "  /l", "-q" and "r2" give "/L -Q R2". The option's path stands in a word
// of its own here and keeps its case.
TEST(DoorCommandLine, LongOptionsAreTakenOutOfTheTail) {
  DoorCommandLine o = ParseDoorOptions(
      {"  /l", "--comm=socket:5", "-q", "--dropfile", "node1/DORINFO1.DEF", "--no-telnet", "r2"});
  EXPECT_EQ(o.action, Action::kRun);
  EXPECT_EQ(o.transport, Transport::kSocket);
  EXPECT_EQ(o.socketFd, 5);
  EXPECT_FALSE(o.telnet);
  EXPECT_EQ(o.dropFilePath, "node1/DORINFO1.DEF");
  EXPECT_EQ(o.commandTail, "/L -Q R2");
}

// Each parse starts from the defaults, so nothing set by an earlier command line carries over into
// the next check.
TEST(DoorCommandLine, Transports) {
  DoorCommandLine o = ParseDoorOptions({"--comm=stdio"});
  EXPECT_EQ(o.transport, Transport::kStdio);
  o = ParseDoorOptions({"--comm=/dev/ttyUSB0", "--no-sound"});
  EXPECT_EQ(o.transport, Transport::kDevice);
  EXPECT_EQ(o.device, "/dev/ttyUSB0");
  EXPECT_FALSE(o.sound);
  EXPECT_FALSE(o.utf8);
  EXPECT_FALSE(o.utf8Auto);
  // "auto" sets both flags, while a plain --utf8 sets only the first; code that asks just for utf8
  // sees it on in either case.
  o = ParseDoorOptions({"--comm=stdio", "--utf8=auto"});
  EXPECT_TRUE(o.utf8);
  EXPECT_TRUE(o.utf8Auto);
  o = ParseDoorOptions({"--listen=127.0.0.1:2323", "--utf8"});
  EXPECT_TRUE(o.utf8);
  EXPECT_FALSE(o.utf8Auto);
  EXPECT_EQ(o.transport, Transport::kListen);
  EXPECT_EQ(o.listenAddress, "127.0.0.1");
  EXPECT_EQ(o.listenPort, 2323);
  EXPECT_TRUE(o.telnet);
  EXPECT_FALSE(o.telnetServer);
  o = ParseDoorOptions({"--comm=socket:0", "--telnet-server"});
  EXPECT_TRUE(o.telnetServer);
  EXPECT_TRUE(ParseDoorOptions({"--telnet-server"}).telnetServer);  // a DOOR32.SYS socket
  // The brackets keep the colons of an IPv6 address apart from the one before the port, and are
  // not part of the address.
  o = ParseDoorOptions({"--listen=[::1]:23"});
  EXPECT_EQ(o.listenAddress, "::1");
  o = ParseDoorOptions({"--listen=:2323"});  // every address
  EXPECT_EQ(o.transport, Transport::kListen);
  EXPECT_EQ(o.listenAddress, "");
  EXPECT_EQ(o.listenPort, 2323);
  o = ParseDoorOptions({"--node=12"});
  EXPECT_EQ(o.node, 12);
  o = ParseDoorOptions({});
  // 0 stands for no node given, which is why --node=0 is refused as an error below.
  EXPECT_EQ(o.node, 0);
  // Without an option for the line, the drop file is left to name it.
  EXPECT_EQ(o.transport, Transport::kDropFile);
  EXPECT_EQ(o.commandTail, "");
}

// --help is found behind a switch word too. A lone "--" ends the options and is itself left out of
// the tail; what follows is a tail word even if it looks like an option.
TEST(DoorCommandLine, HelpVersionAndTheEndOfOptions) {
  EXPECT_EQ(ParseDoorOptions({"/Q", "--help"}).action, Action::kHelp);
  EXPECT_EQ(ParseDoorOptions({"-h"}).action, Action::kHelp);
  // Only "-h" itself: "-h2" and "-H" are switch words, and after "--" so is "-h".
  DoorCommandLine handshake = ParseDoorOptions({"-h2", "-H"});
  EXPECT_EQ(handshake.action, Action::kRun);
  EXPECT_EQ(handshake.commandTail, "-H2 -H");
  EXPECT_EQ(ParseDoorOptions({"--", "-h"}).action, Action::kRun);
  EXPECT_EQ(ParseDoorOptions({"--version"}).action, Action::kVersion);
  DoorCommandLine o = ParseDoorOptions({"--", "--comm=stdio"});
  EXPECT_EQ(o.transport, Transport::kDropFile);
  EXPECT_EQ(o.commandTail, "--COMM=STDIO");
}

// Besides bad values, these are options that clash: two that name the line, one given twice, or
// --telnet-server with --no-telnet, stdio or a device, in whichever order they come. Ports and
// nodes run from 1 to 65535.
TEST(DoorCommandLine, MalformedOptionsAreOneLineErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--comm"},
      {"--comm="},
      {"--comm=socket:"},
      {"--comm=socket:x3"},
      {"--comm=ttyS0"},
      {"--comm=stdio", "--listen=127.0.0.1:23"},
      {"--comm=stdio", "--comm=stdio"},
      {"--listen=2323"},
      {"--listen=127.0.0.1:0"},
      {"--listen=127.0.0.1:65536"},
      {"--dropfile="},
      {"--help=yes"},
      {"--dropfile=a", "--dropfile=b"},
      {"--bogus", "--help"},
      {"--no-sou\n]"},
      {"--node=0"},
      {"--node=x"},
      {"--node=65536"},
      {"--utf8=x"},
      {"--utf8="},
      {"--telnet-server", "--no-telnet"},
      {"--comm=stdio", "--telnet-server"},
      {"--telnet-server", "--comm=/dev/ttyS0"},
      {"--telnet-server=yes"},
  };
  for (const auto& args : cases) {
    DoorCommandLine o = ParseDoorOptions(args);
    // An error also wins over a request for help that comes after it, as in "--bogus" with
    // "--help".
    EXPECT_EQ(o.action, Action::kError) << args[0];
    EXPECT_FALSE(o.error.empty());
    // One case has a line end inside the option itself, so a message that quoted it as it came
    // would break into two lines.
    EXPECT_EQ(o.error.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace brim
