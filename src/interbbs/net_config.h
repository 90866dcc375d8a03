#pragma once
// "BRIMQUIL.NET": how the board takes part in an InterBBS echo. Lines "key = value"; a line
// whose first character other than a blank is "#" is a comment, so a "#" inside a value (a
// password, "The #1 BBS") is kept.

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "interbbs/ftn_address.h"

namespace brim::ftn {

constexpr const char* kNetConfigFileName = "BRIMQUIL.NET";
constexpr size_t kNetConfigLineLimit = 200;
constexpr size_t kNetConfigLineBytes = 512;
constexpr size_t kPasswordLimit = 8;
constexpr size_t kAreaTagLimit = 60;
constexpr size_t kBbsNameLimit = 40;
constexpr size_t kOriginLimit = 60;

struct NetConfig {
  Address address, uplink;
  std::string area = "FSX_DAT";
  std::string bbs;
  std::filesystem::path inbound, outbound;
  std::string password;
  std::string origin;  // the bbs name unless given
  // "direction": both (the default), send only or receive only.
  bool sends = true, receives = true;
  // The inbound does not exist yet, though its folder does: nothing has come in so far.
  bool inboundMissing = false;
  // The lines that named the folders, for a message about them.
  int inboundLine = 0, outboundLine = 0;
};

// Why the file cannot be used, in one line that names the file, the line and the problem.
struct NetConfigError {
  std::string message;
};

// The settings the lines give; relative folders are taken from the door's folder, root.
std::variant<NetConfig, NetConfigError> ParseNetConfig(const std::vector<std::string>& lines,
                                                       const std::filesystem::path& root);
// Reads the file and checks that both folders exist; an inbound that does not exist yet in a
// folder that does is taken, and said (inboundMissing). A folder out of reach is no verdict on
// the settings: it is FolderOutage, as any file of a folder out of reach is.
std::variant<NetConfig, NetConfigError> ReadNetConfig(const std::filesystem::path& root);

}  // namespace brim::ftn
