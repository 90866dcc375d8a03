#pragma once
// FTN packets: the FTS-0001 type 2 header, read also in its 2+ forms (FSC-0039, FSC-0048, which
// carry points), and the packed messages after it. Bytes in, messages out, and back. Nothing in
// a packet is trusted: every field is bounded, and a packet that does not parse is refused
// whole, with the reason.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "interbbs/ftn_address.h"

namespace brim::ftn {

constexpr size_t kPacketHeaderBytes = 58;
constexpr size_t kPacketLimitBytes = 16 * 1024 * 1024;  // a larger file is refused unread
// More messages than echomail of any size puts in a packet of a tosser's usual size (a few
// hundred KiB): a packet with more is refused, so neither a toss's memory nor its pending
// outcome grows with what a sender packs in.
constexpr size_t kMessagesPerPacket = 10000;
constexpr size_t kDateTimeLimit = 20;  // with their terminating NUL
constexpr size_t kNameLimit = 36;
constexpr size_t kSubjectLimit = 72;

struct PacketDate {
  int year = 1996, month = 1, day = 1, hour = 0, minute = 0, second = 0;  // month 1-12
};

struct PacketHeader {
  Address from, to;
  PacketDate date;
  std::string password;  // at most 8 characters
};

// One packed message (FTS-0001): the two-dimensional addresses, the date as text
// ("05 Jan 96  14:03:22"), the names, the subject and the body with its CR line ends.
struct PackedMessage {
  uint16_t fromNet = 0, fromNode = 0, toNet = 0, toNode = 0;
  uint16_t attribute = 0, cost = 0;
  std::string dateTime, to, from, subject, body;
};

struct Packet {
  PacketHeader header;
  std::vector<PackedMessage> messages;
};

struct PacketError {
  std::string reason;
};

std::variant<Packet, PacketError> ReadPacket(std::string_view bytes);
// A type 2+ packet (FSC-0039: the net in its own field, the points in the 2+ fields).
std::string WritePacket(const Packet& packet);

}  // namespace brim::ftn
