/*
 * Reads the board's InterBBS settings and answers with either a complete NetConfig or one line
 * that says what is wrong. ParseNetConfig works on lines alone: it looks each key up in a table
 * whose setter takes the value, then checks what needs the whole file, such as required keys, and
 * fills in defaults. ReadNetConfig adds the disk: the file must exist, and once its lines are
 * parsed the two folders are checked. The first problem found ends the reading.
 */
#include "interbbs/net_config.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <functional>

#include "shared/files.h"
#include "shared/text.h"

namespace brim::ftn {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return out;
}

bool Printable(std::string_view text, bool blanksToo) {
  for (char ch : text) {
    auto code = static_cast<unsigned char>(ch);
    if (code < 32 || code > 126 || (!blanksToo && code == ' ')) return false;
  }
  return true;
}

// What a key's value must be; returns the problem, or "" when the value is taken.
using Setter = std::function<std::string(NetConfig&, const std::string&, int line)>;

std::string SetAddress(Address& field, std::string_view key, const std::string& value) {
  std::optional<Address> address = ParseAddress(value);
  if (!address) {
    return std::string(key) + " \"" + value + "\" is no FTN address (zone:net/node or " +
           "zone:net/node.point, such as 21:1/100.1)";
  }
  field = *address;
  return "";
}

std::string SetText(std::string& field, std::string_view key, const std::string& value,
                    size_t limit, bool blanksToo) {
  // Both checks come before the assignment, so a refused value leaves the field as it was. The "~"
  // is refused whether or not blanks are allowed.
  if (value.size() > limit) {
    return std::string(key) + " is longer than " + std::to_string(limit) + " characters";
  }
  if (!Printable(value, blanksToo) || value.find('~') != std::string::npos) {
    return std::string(key) + (blanksToo ? " may hold only printable characters other than ~"
                                         : " may hold only printable characters, no blanks");
  }
  field = value;
  return "";
}

std::string SetDirection(NetConfig& config, const std::string& value) {
  const std::string direction = Lower(value);
  if (direction != "both" && direction != "send" && direction != "receive") {
    return "direction \"" + value + "\" is none of both, send and receive";
  }
  // Each flag is off only for the opposite word: "send" leaves sends true and receives false, and
  // "both" leaves both true.
  config.sends = direction != "receive";
  config.receives = direction != "send";
  return "";
}

const std::array<std::pair<const char*, Setter>, 9> kKeys = {{
    {"address",
     [](NetConfig& c, const std::string& v, int) { return SetAddress(c.address, "address", v); }},
    {"uplink",
     [](NetConfig& c, const std::string& v, int) { return SetAddress(c.uplink, "uplink", v); }},
    {"area",
     [](NetConfig& c, const std::string& v, int) {
       std::string problem = SetText(c.area, "area", v, kAreaTagLimit, false);
       // Kept in capitals as ReadEchoBody gives a message's area, so the two can be compared
       // directly.
       c.area = Upper(c.area);
       return problem;
     }},
    {"bbs", [](NetConfig& c, const std::string& v,
               int) { return SetText(c.bbs, "bbs", v, kBbsNameLimit, true); }},
    {"inbound",
     [](NetConfig& c, const std::string& v, int line) {
       // Stored unchecked; ReadNetConfig looks at the folder later and uses the line number to say
       // where it was named.
       c.inbound = v;
       c.inboundLine = line;
       return std::string();
     }},
    {"outbound",
     [](NetConfig& c, const std::string& v, int line) {
       c.outbound = v;
       c.outboundLine = line;
       return std::string();
     }},
    {"password", [](NetConfig& c, const std::string& v,
                    int) { return SetText(c.password, "password", v, kPasswordLimit, false); }},
    {"origin", [](NetConfig& c, const std::string& v,
                  int) { return SetText(c.origin, "origin", v, kOriginLimit, true); }},
    {"direction", [](NetConfig& c, const std::string& v, int) { return SetDirection(c, v); }},
}};

// The key's place in kKeys, or kKeys.size() when it is no key of the file.
size_t KeyIndex(std::string_view key) {
  // An unknown key gives an index one past the table, so a caller with a key from the file must
  // test for that before using it.
  size_t k = 0;
  while (k < kKeys.size() && key != kKeys[k].first) ++k;
  return k;
}

// "address, uplink, ...": the keys in their order, for the line about one that is not.
std::string KeyList() {
  std::string list;
  for (const auto& [key, setter] : kKeys) list += (list.empty() ? "" : ", ") + std::string(key);
  return list;
}

// One line, whatever the file held: control characters are shown as "?".
NetConfigError Problem(int line, std::string what) {
  // The text can quote a key or value straight from the file, so it is made printable here, at the
  // one place that builds these messages.
  for (char& ch : what) {
    if (static_cast<unsigned char>(ch) < 32 || ch == 127) ch = '?';
  }
  std::string where = std::string(kNetConfigFileName);
  if (line > 0) where += " line " + std::to_string(line);
  return NetConfigError{where + ": " + what};
}

// Why a packet folder cannot be used. A folder out of reach is no verdict on it: the outage is
// thrown on, for the command to wait for it.
std::string FolderProblem(const std::filesystem::path& folder) {
  try {
    if (!StatFile(folder).exists) return folder.string() + ": " + std::strerror(ENOENT);
  } catch (const FolderOutage&) {
    throw;
  } catch (const FileError& failure) {
    return failure.what();
  }
  std::error_code ignored;
  // With an error code given, is_directory returns false instead of throwing, so a failure at this
  // point also reads as "not a folder".
  if (!std::filesystem::is_directory(folder, ignored)) return folder.string() + " is not a folder";
  return "";
}

}  // namespace

std::variant<NetConfig, NetConfigError> ParseNetConfig(const std::vector<std::string>& lines,
                                                       const std::filesystem::path& root) {
  if (lines.size() > kNetConfigLineLimit) {
    return Problem(0, "more than " + std::to_string(kNetConfigLineLimit) + " lines");
  }
  NetConfig config;
  // The line each key was given on, by its place in kKeys. Lines count from 1, so 0 means not
  // given.
  std::array<int, kKeys.size()> givenOn{};
  for (size_t i = 0; i < lines.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    const std::string line = TrimBlanks(lines[i]);
    // Measures the line as read, before trimming and before comments are skipped, so an overlong
    // comment is refused too.
    if (lines[i].size() >= kNetConfigLineBytes) return Problem(number, "the line is too long");
    if (line.empty() || line.front() == '#') continue;
    // Only the first "=" splits the line: "password = a=b" gives the value "a=b".
    size_t equals = line.find('=');
    if (equals == std::string::npos) return Problem(number, "not of the form key = value");
    const std::string key = Lower(TrimBlanks(line.substr(0, equals)));
    const std::string value = TrimBlanks(line.substr(equals + 1));
    const size_t k = KeyIndex(key);
    if (k == kKeys.size()) {
      return Problem(number, "unknown key \"" + key + "\" (" + KeyList() + ")");
    }
    if (givenOn[k] != 0) {
      return Problem(number,
                     key + " is given twice (also on line " + std::to_string(givenOn[k]) + ")");
    }
    givenOn[k] = number;
    // An empty password is allowed and means the same as leaving the line out.
    if (value.empty() && key != "password") return Problem(number, key + " has no value");
    if (std::string problem = kKeys[k].second(config, value, number); !problem.empty()) {
      return Problem(number, problem);
    }
  }
  for (const char* required : {"address", "uplink", "bbs", "inbound", "outbound"}) {
    if (givenOn[KeyIndex(required)] == 0) {
      return Problem(0, std::string("no ") + required + " line");
    }
  }
  // Comes after the required keys, so both addresses are known to be given. The point counts:
  // 21:1/100.1 may have 21:1/100 as its uplink.
  if (config.address == config.uplink) {
    return Problem(givenOn[KeyIndex("uplink")], "uplink is the board's address");
  }
  // Needs no length check, as a bbs name is at most 40 characters and an origin may have 60.
  if (config.origin.empty()) config.origin = config.bbs;
  if (config.inbound.is_relative()) config.inbound = root / config.inbound;
  if (config.outbound.is_relative()) config.outbound = root / config.outbound;
  return config;
}

std::variant<NetConfig, NetConfigError> ReadNetConfig(const std::filesystem::path& root) {
  const std::filesystem::path file = root / kNetConfigFileName;
  if (!StatFile(file).exists) {
    return NetConfigError{file.string() +
                          ": no such file; InterBBS is not set up here (see \"InterBBS\" in "
                          "docs/sysop.md)"};
  }
  // Asks for one line more than the limit, so that a file of 201 lines or more reaches
  // ParseNetConfig as too long instead of being cut to 200 unnoticed.
  auto parsed = ParseNetConfig(ReadLines(file, kNetConfigLineLimit + 1, kNetConfigLineBytes), root);
  if (auto* config = std::get_if<NetConfig>(&parsed)) {
    // A hub or mailer that has not yet written to the board makes its inbound when it first
    // does; a folder the inbound would be in that does not exist is a mistyped path.
    std::filesystem::path inbound = config->inbound;
    // For "/bbs/in/" the parent path is "/bbs/in", the missing folder itself; dropping the
    // trailing slash first makes the parent "/bbs".
    if (!inbound.has_filename()) inbound = inbound.parent_path();  // "in/"
    const std::filesystem::path parent = inbound.parent_path();
    // A missing inbound passes only when its parent is a usable folder. In the other cases the
    // inbound itself is checked, and that check words the error.
    if (!StatFile(config->inbound).exists && FolderProblem(parent).empty()) {
      config->inboundMissing = true;
    } else if (std::string problem = FolderProblem(config->inbound); !problem.empty()) {
      return Problem(config->inboundLine, "inbound " + problem);
    }
    if (std::string problem = FolderProblem(config->outbound); !problem.empty()) {
      return Problem(config->outboundLine, "outbound " + problem);
    }
  }
  return parsed;
}

}  // namespace brim::ftn
