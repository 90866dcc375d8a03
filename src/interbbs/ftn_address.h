#pragma once
// An FTN address, zone:net/node.point, as FidoNet-technology networks write them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brim::ftn {

struct Address {
  uint16_t zone = 0, net = 0, node = 0, point = 0;
  bool operator==(const Address&) const = default;
};

// "21:1/100" or "21:1/100.1", optionally followed by "@domain". Each number 0-65535, the zone
// and the net not 0; nothing when the text is anything else.
std::optional<Address> ParseAddress(std::string_view text);
// "21:1/100.1", or "21:1/100" for a node.
std::string AddressText(const Address& address);
// "1/100", the net and node a SEEN-BY or PATH line names.
std::string NetNodeText(const Address& address);

}  // namespace brim::ftn
