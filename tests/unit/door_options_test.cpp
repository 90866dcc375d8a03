// The door's command line: long options out first, the rest is the command tail.

#include "door/startup/command_options.h"

#include <gtest/gtest.h>

namespace brim {
namespace {

using Action = CommandOptions::Action;
using Transport = CommandOptions::Transport;

TEST(CommandOptions, LongOptionsAreTakenOutOfTheTail) {
  CommandOptions o = ParseCommandOptions(
      {"  /l", "--comm=socket:5", "-q", "--dropfile", "node1/DORINFO1.DEF", "--no-telnet", "r2"});
  EXPECT_EQ(o.action, Action::kRun);
  EXPECT_EQ(o.transport, Transport::kSocket);
  EXPECT_EQ(o.socketFd, 5);
  EXPECT_FALSE(o.telnet);
  EXPECT_EQ(o.dropFilePath, "node1/DORINFO1.DEF");
  EXPECT_EQ(o.commandTail, "/L -Q R2");
}

TEST(CommandOptions, Transports) {
  CommandOptions o = ParseCommandOptions({"--comm=stdio"});
  EXPECT_EQ(o.transport, Transport::kStdio);
  o = ParseCommandOptions({"--comm=/dev/ttyUSB0", "--no-sound"});
  EXPECT_EQ(o.transport, Transport::kDevice);
  EXPECT_EQ(o.device, "/dev/ttyUSB0");
  EXPECT_FALSE(o.sound);
  EXPECT_FALSE(o.utf8);
  EXPECT_FALSE(o.utf8Auto);
  o = ParseCommandOptions({"--comm=stdio", "--utf8=auto"});
  EXPECT_TRUE(o.utf8);
  EXPECT_TRUE(o.utf8Auto);
  o = ParseCommandOptions({"--listen=127.0.0.1:2323", "--utf8"});
  EXPECT_TRUE(o.utf8);
  EXPECT_FALSE(o.utf8Auto);
  EXPECT_EQ(o.transport, Transport::kListen);
  EXPECT_EQ(o.listenAddress, "127.0.0.1");
  EXPECT_EQ(o.listenPort, 2323);
  EXPECT_TRUE(o.telnet);
  EXPECT_FALSE(o.telnetServer);
  o = ParseCommandOptions({"--comm=socket:0", "--telnet-server"});
  EXPECT_TRUE(o.telnetServer);
  EXPECT_TRUE(ParseCommandOptions({"--telnet-server"}).telnetServer);  // a DOOR32.SYS socket
  o = ParseCommandOptions({"--listen=[::1]:23"});
  EXPECT_EQ(o.listenAddress, "::1");
  o = ParseCommandOptions({"--listen=:2323"});  // every address
  EXPECT_EQ(o.transport, Transport::kListen);
  EXPECT_EQ(o.listenAddress, "");
  EXPECT_EQ(o.listenPort, 2323);
  o = ParseCommandOptions({"--node=12"});
  EXPECT_EQ(o.node, 12);
  o = ParseCommandOptions({});
  EXPECT_EQ(o.node, 0);
  EXPECT_EQ(o.transport, Transport::kDropFile);
  EXPECT_EQ(o.commandTail, "");
}

TEST(CommandOptions, HelpVersionAndTheEndOfOptions) {
  EXPECT_EQ(ParseCommandOptions({"/Q", "--help"}).action, Action::kHelp);
  EXPECT_EQ(ParseCommandOptions({"-h"}).action, Action::kHelp);
  // Only "-h" itself: "-h2" and "-H" are switch words, and after "--" so is "-h".
  CommandOptions handshake = ParseCommandOptions({"-h2", "-H"});
  EXPECT_EQ(handshake.action, Action::kRun);
  EXPECT_EQ(handshake.commandTail, "-H2 -H");
  EXPECT_EQ(ParseCommandOptions({"--", "-h"}).action, Action::kRun);
  EXPECT_EQ(ParseCommandOptions({"--version"}).action, Action::kVersion);
  CommandOptions o = ParseCommandOptions({"--", "--comm=stdio"});
  EXPECT_EQ(o.transport, Transport::kDropFile);
  EXPECT_EQ(o.commandTail, "--COMM=STDIO");
}

TEST(CommandOptions, MalformedOptionsAreOneLineErrors) {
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
    CommandOptions o = ParseCommandOptions(args);
    EXPECT_EQ(o.action, Action::kError) << args[0];
    EXPECT_FALSE(o.error.empty());
    EXPECT_EQ(o.error.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace brim
