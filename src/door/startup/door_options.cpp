// The door's long options and the command tail.

#include "door/startup/door_options.h"

#include <cctype>
#include <optional>

#include "shared/product.h"
#include "shared/program_version.h"
#include "shared/text.h"

namespace brim {

namespace {

using Options = DoorCommandLine;

// A whole decimal number in [least, most], digits only.
std::optional<long> DecimalIn(std::string_view text, long least, long most) {
  // Ten characters at most keep the sum small for a 64-bit long. Leading zeros count too, so
  // "00000000080" is refused. An empty text, a sign or a blank gives no number.
  if (text.empty() || text.size() > 10) return std::nullopt;
  long value = 0;
  for (char ch : text) {
    // isdigit is undefined for negative values, which bytes above 127 are where char is signed;
    // hence the cast.
    if (!std::isdigit(static_cast<unsigned char>(ch))) return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  if (value < least || value > most) return std::nullopt;
  return value;
}

// ParseDoorOptions asks this too, to decide whether the next argument belongs to the option. utf8
// is left out because its value is optional: in "--utf8 auto" the "auto" goes to the command tail.
bool TakesValue(std::string_view name) {
  return name == "comm" || name == "listen" || name == "dropfile" || name == "node" ||
         name == "console";
}

// Writes into the caller's Options as each option arrives and keeps the flags that only matter
// across options. Apply runs once per option and Finish once after the last; after a false from
// either, the parse is over.
class OptionReader {
 public:
  explicit OptionReader(Options& options) : o_(options) {}

  // False when the option is malformed; o_.error then says why.
  bool Apply(const std::string& name, const std::optional<std::string>& value) {
    const bool takesValue = TakesValue(name);
    // A new option without a value has to be named here as well as below, or it is reported as
    // unknown.
    if (!takesValue && name != "no-telnet" && name != "telnet-server" && name != "no-sound" &&
        name != "utf8" && name != "help" && name != "version") {
      return Fail("unknown option --" + name + " (see --help)");
    }
    if (takesValue && (!value || value->empty())) return Fail("--" + name + " needs a value");
    // Has to precede the next test, which would refuse the value of "--utf8=auto".
    if (name == "utf8" && value) return Utf8(*value);
    if (!takesValue && value) return Fail("--" + name + " takes no value");
    if (name == "comm" || name == "listen") {
      // One flag serves both names, so a second --comm fails even when it repeats the first.
      if (transportSet_) return Fail("give one of --comm and --listen, once");
      transportSet_ = true;
      return name == "comm" ? Comm(*value) : Listen(*value);
    }
    if (name == "dropfile") {
      // An empty value was refused above, so a path that is not empty means the option was already
      // given. --node and --console have no such test: the last one given wins.
      if (!o_.dropFilePath.empty()) return Fail("--dropfile given twice");
      o_.dropFilePath = *value;
    }
    if (name == "node") {
      auto node = DecimalIn(*value, 1, 65535);
      if (!node) return Fail("--node takes a node number from 1 to 65535");
      o_.node = static_cast<int>(*node);
    }
    if (name == "console") o_.consoleSocket = *value;
    if (name == "no-telnet") o_.telnet = false;
    if (name == "telnet-server") o_.telnetServer = true;
    if (name == "no-sound") o_.sound = false;
    if (name == "utf8") o_.utf8 = true;
    // Only noted here, as Finish chooses the action: a bad option later on the line still wins
    // over help, and help wins over version in either order.
    if (name == "help") help_ = true;
    if (name == "version") version_ = true;
    return true;
  }

  // Checks what only the whole command line shows; false with the error set.
  bool Finish() {
    // These pairs can come in either order, so they can be tested only after the last option.
    if (o_.telnetServer && !o_.telnet) return Fail("give one of --telnet-server and --no-telnet");
    // kDropFile passes, since a DOOR32.SYS may still name a socket; kListen passes as well.
    if (o_.telnetServer && (o_.transport == Options::Transport::kStdio ||
                            o_.transport == Options::Transport::kDevice)) {
      return Fail("--telnet-server goes with a socket: --comm=socket:N or a DOOR32.SYS's");
    }
    if (help_) {
      o_.action = Options::Action::kHelp;
    } else if (version_) {
      o_.action = Options::Action::kVersion;
    }
    return true;
  }

 private:
  // The message holds what was typed; control characters are shown as "?" so it stays one
  // line on the terminal.
  bool Fail(std::string message) {
    // The unsigned cast leaves bytes above 127 alone; as negative chars they would count as below
    // 32 and turn into "?".
    for (char& ch : message) {
      if (static_cast<unsigned char>(ch) < 32 || ch == 127) ch = '?';
    }
    o_.action = Options::Action::kError;
    o_.error = std::move(message);
    return false;
  }

  bool Utf8(const std::string& value) {
    if (Upper(value) != "AUTO") return Fail("--utf8 takes no value, or =auto");
    o_.utf8 = o_.utf8Auto = true;
    return true;
  }

  // The order of the tests decides: "socket:/dev/x" fails as a bad descriptor and is never tried
  // as a path. A device needs a slash, so "ttyS0" is refused and "./ttyS0" accepted.
  bool Comm(const std::string& value) {
    if (value == "stdio") {
      o_.transport = Options::Transport::kStdio;
      return true;
    }
    if (value.starts_with("socket:")) {
      // Skips the 7 characters of "socket:". Only the number's range is checked, 0 to 1048576, not
      // whether the descriptor is open.
      auto fd = DecimalIn(std::string_view(value).substr(7), 0, 1 << 20);
      if (!fd) return Fail("--comm=socket:N needs a descriptor number, e.g. socket:3");
      o_.transport = Options::Transport::kSocket;
      o_.socketFd = static_cast<int>(*fd);
      return true;
    }
    if (value.find('/') == std::string::npos) {
      return Fail("--comm takes stdio, socket:N or a device path such as /dev/ttyS0");
    }
    o_.transport = Options::Transport::kDevice;
    o_.device = value;
    return true;
  }

  bool Listen(const std::string& value) {
    // The last colon splits, so an IPv6 address keeps its own: "[::1]:2323" gives "[::1]" and
    // 2323, and the brackets then come off.
    const size_t colon = value.rfind(':');
    std::string address = colon == std::string::npos ? std::string() : value.substr(0, colon);
    if (address.size() >= 2 && address.front() == '[' && address.back() == ']') {
      address = address.substr(1, address.size() - 2);
    }
    // Without a colon, colon + 1 would wrap to 0 and a bare "2323" would pass as a port.
    auto port = colon == std::string::npos
                    ? std::nullopt
                    : DecimalIn(std::string_view(value).substr(colon + 1), 1, 65535);
    // ":PORT" (an empty address) listens on every address.
    if (colon == std::string::npos || value.substr(0, colon) == "[]" || !port) {
      // "[]" is refused because without its brackets it would be the empty address, and so listen
      // everywhere.
      return Fail("--listen takes ADDRESS:PORT or :PORT, e.g. 127.0.0.1:2323");
    }
    o_.transport = Options::Transport::kListen;
    o_.listenAddress = address;
    o_.listenPort = static_cast<uint16_t>(*port);
    return true;
  }

  // A reference, so the Options must outlive the reader.
  Options& o_;
  bool transportSet_ = false, help_ = false, version_ = false;
};

}  // namespace

// Options are applied as they are met, and the rest is gathered into the tail. The first failure
// returns at once with kError set and the command tail still empty. For example "--node 3 /quick
// local" gives node 3 and the tail "/QUICK LOCAL".
DoorCommandLine ParseDoorOptions(const std::vector<std::string>& args) {
  Options options;
  OptionReader reader(options);
  std::string tail;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg == "-h") {
      // "-h" alone is help, as for every program; "-h2" is still the handshake switch H2.
      reader.Apply("help", std::nullopt);
      continue;
    }
    if (optionsEnded || !arg.starts_with("--")) {
      if (!tail.empty()) tail += ' ';
      tail += arg;
      continue;
    }
    // Only the first "--" is dropped; everything after it joins the tail, even words that begin
    // with dashes.
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const size_t equals = arg.find('=');
    // equals is at least 2 here, as the argument starts with "--". In "--node=3" it is 6, which
    // leaves 4 characters, "node". The first "=" splits, so a value may hold more of them.
    const std::string name =
        arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    std::optional<std::string> value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (TakesValue(name) && i + 1 < args.size()) {
      // The next argument is taken whatever it looks like: "--dropfile --node" makes "--node" the
      // path. With no next argument the value stays unset and Apply reports it.
      value = args[++i];
    }
    if (!reader.Apply(name, value)) return options;
  }
  if (!reader.Finish()) return options;
  options.commandTail = Upper(TrimLeadingBlanks(tail));
  return options;
}

// Nothing ties this text to the names and ranges Apply accepts; a changed option has to be changed
// here by hand.
std::string DoorUsageText() {
  return "Usage: brimquil [OPTION]... [SWITCH]...\n"
         "An AutoMessage door: the BBS starts it once for each caller, in the door's folder.\n"
         "\n"
         "How the caller is reached (without one: LOCAL, or the port the drop file names,\n"
         "COMn being /dev/ttyS(n-1)):\n"
         "  --comm=stdio           the caller is on standard input and output (a pty)\n"
         "  --comm=socket:N        an inherited, connected TCP socket on descriptor N\n"
         "  --comm=DEVICE          a serial device or pty, e.g. /dev/ttyS0 or /dev/ttyUSB0\n"
         "  --listen=ADDRESS:PORT  wait for one telnet connection there, e.g. 127.0.0.1:2323\n"
         "  --listen=:PORT         the same on every address of this host\n"
         "  --telnet-server        the door opens the telnet negotiation on a handed socket\n"
         "                         (inetd, systemd, socat); without it, it only answers, as a\n"
         "                         BBS that hands over its caller's socket negotiated already\n"
         "  --no-telnet            the socket carries a clean byte stream, not telnet\n"
         "  --utf8                 the caller's terminal speaks UTF-8, not the PC character set\n"
         "  --utf8=auto            ask the caller's terminal which of the two it speaks\n"
         "\n"
         "  --dropfile=PATH        read this drop file (DORINFOn.DEF or DOOR32.SYS) instead of\n"
         "                         searching the folder for one\n"
         "  --node=N               this door's node number (default: the drop file's, else 1)\n"
         "  --console=PATH         the console socket brimwatch attaches to (default:\n"
         "                         node<N>.sock in $BRIMQUIL_RUNTIME_DIR, /run/brimquil or\n"
         "                         /tmp/brimquil-<uid>)\n"
         "  --no-sound             no tones\n"
         "  -h, --help             show this help and exit\n"
         "  --version              show the version and exit\n"
         "\n"
         "Switches (slashes optional; /? lists them on the sysop's screen):\n"
         "  /ALARMx /DETAILx /FOSSIL /HANDx /KEEP /LOCAL /MACROS /RULE /RULEx /QUICK /UNKNOWN\n";
}

std::string DoorVersionLine() {
  return ProgramVersion("brimquil", std::string(kProductName) + " v" + kVersionText + kCreditText);
}

}  // namespace brim
