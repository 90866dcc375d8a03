#pragma once
// The door's command line. Long options ("--name=value" or "--name value") choose how the
// caller is reached and are taken out first, and so is "-h"; every other argument belongs to
// the command tail of switches. Pure: the program's main acts on the result.

#include <cstdint>
#include <string>
#include <vector>

namespace brim {

struct DoorCommandLine {
  enum class Action {
    kRun,
    kHelp,     // print DoorUsageText() on standard output, exit 0
    kVersion,  // print DoorVersionLine() on standard output, exit 0
    kError,    // print "brimquil: " + error on standard error, exit 2, before anything else
  };
  enum class Transport {
    kDropFile,  // no --comm: LOCAL, or the line the drop file names (COMn, a DOOR32.SYS socket)
    kStdio,     // --comm=stdio
    kSocket,    // --comm=socket:N, an inherited connected TCP socket
    kDevice,    // --comm=DEVICE, a serial device or a pty
    kListen,    // --listen=ADDRESS:PORT, one TCP connection accepted
  };

  Action action = Action::kRun;
  std::string error;  // one line, for kError

  Transport transport = Transport::kDropFile;
  int socketFd = -1;          // kSocket
  std::string device;         // kDevice
  std::string listenAddress;  // kListen, without the brackets of an IPv6 address; "": every one
  uint16_t listenPort = 0;    // kListen
  bool telnet = true;         // the telnet protocol on kSocket and kListen; --no-telnet
  // --telnet-server: on a handed socket the door opens the telnet negotiation itself (inetd,
  // systemd, socat); otherwise it only answers, as the BBS negotiated already. --listen always
  // opens it.
  bool telnetServer = false;
  bool sound = true;          // --no-sound silences every tone
  bool utf8 = false;          // --utf8 or --utf8=auto: the caller's text may be UTF-8
  bool utf8Auto = false;      // --utf8=auto: the caller's terminal is asked which it speaks
  std::string dropFilePath;   // --dropfile=PATH; empty: search the working directory
  int node = 0;               // --node=N, 1-65535; 0: the drop file's node, else 1
  std::string consoleSocket;  // --console=PATH; empty: node<N>.sock in the runtime folder
  // The other arguments joined by blanks, leading blanks removed, in upper case.
  std::string commandTail;
};

// args excludes the program's name.
DoorCommandLine ParseDoorOptions(const std::vector<std::string>& args);

std::string DoorUsageText();
std::string DoorVersionLine();

}  // namespace brim
