/*
 * Converts between a packet's bytes and its header and messages. Reading walks the bytes once from
 * front to back and gives up with a reason at the first thing that does not fit, so no partly read
 * packet is returned. Writing appends the same fields in file order, which means that the offsets
 * in ReadHeader and the sequence in WritePacket have to change together.
 */
#include "interbbs/packet.h"

#include <algorithm>

namespace brim::ftn {

namespace {

constexpr uint16_t kPacketType = 2;
constexpr uint16_t kMessageType = 2;
constexpr uint16_t kCapability2Plus = 0x0001;
constexpr uint8_t kProductCode = 0xFE;  // no product code of its own

// A cursor over bytes it does not own, so the buffer must outlive it. Word, WordAt and Skip check
// no bounds: callers ask Has first, which also keeps pos_ within the size, so the subtraction in
// Has and Left cannot wrap.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool Has(size_t count) const { return bytes_.size() - pos_ >= count; }
  size_t Left() const { return bytes_.size() - pos_; }
  uint16_t Word() {
    const uint16_t value = WordAt(pos_);
    pos_ += 2;
    return value;
  }
  uint16_t WordAt(size_t at) const {
    // Low byte first: the bytes 02 01 give 0x0102. The casts keep a byte above 127 from being
    // sign-extended over the other half.
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes_[at]) |
                                 static_cast<uint8_t>(bytes_[at + 1]) << 8);
  }
  std::string_view Bytes(size_t at, size_t count) const { return bytes_.substr(at, count); }
  // A NUL-terminated field of at most limit bytes with its NUL; false when it has none there.
  bool Text(size_t limit, std::string& out) {
    // substr stops at the end of the data, so a limit larger than what is left is fine. On failure
    // the position does not move.
    std::string_view rest = bytes_.substr(pos_, limit);
    size_t nul = rest.find('\0');
    if (nul == std::string_view::npos) return false;
    out.assign(rest.substr(0, nul));
    pos_ += nul + 1;
    return true;
  }
  void Skip(size_t count) { pos_ += count; }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

void PutWord(std::string& out, uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

// The limit counts the NUL, so a name limited to 36 goes out with at most 35 characters.
void PutText(std::string& out, std::string_view text, size_t limit) {
  out += text.substr(0, limit - 1);
  out += '\0';
}

// Reads at fixed offsets from the packet's start, so the caller must have checked that all 58
// bytes are there. The month is stored as 0 to 11 and becomes 1 to 12 here.
PacketHeader ReadHeader(const Reader& in) {
  PacketHeader header;
  header.from.node = in.WordAt(0);
  header.to.node = in.WordAt(2);
  header.date.year = in.WordAt(4);
  header.date.month = in.WordAt(6) + 1;
  header.date.day = in.WordAt(8);
  header.date.hour = in.WordAt(10);
  header.date.minute = in.WordAt(12);
  header.date.second = in.WordAt(14);
  header.from.net = in.WordAt(20);
  header.to.net = in.WordAt(22);
  std::string_view password = in.Bytes(26, 8);
  // A password of the full eight characters has no NUL; find then gives npos and substr keeps all
  // eight.
  header.password.assign(password.substr(0, password.find('\0')));
  header.from.zone = in.WordAt(34);
  header.to.zone = in.WordAt(36);
  const uint16_t capability = in.WordAt(44);
  const uint16_t validation = in.WordAt(40);
  // The 2+ fields count only when the word at 40 is the capability word with its bytes swapped:
  // 0x0001 at 44 needs 0x0100 at 40. Otherwise the points stay 0 and the zones are those read
  // above.
  const bool twoPlus = (capability & kCapability2Plus) != 0 &&
                       validation == static_cast<uint16_t>(capability << 8 | capability >> 8);
  if (twoPlus) {
    // A zone of 0 here means not filled in, and the one from the older field is kept.
    if (in.WordAt(46) != 0) header.from.zone = in.WordAt(46);
    if (in.WordAt(48) != 0) header.to.zone = in.WordAt(48);
    header.from.point = in.WordAt(50);
    header.to.point = in.WordAt(52);
    // FSC-0048: a point's packet names net -1 and carries the net in the auxiliary field.
    if (header.from.net == 0xFFFF && header.from.point != 0) header.from.net = in.WordAt(38);
  }
  return header;
}

}  // namespace

std::variant<Packet, PacketError> ReadPacket(std::string_view bytes) {
  if (bytes.size() > kPacketLimitBytes) return PacketError{"larger than 16 MiB"};
  Reader in(bytes);
  if (!in.Has(kPacketHeaderBytes)) return PacketError{"shorter than a packet header"};
  if (in.WordAt(18) != kPacketType) {
    return PacketError{"packet type " + std::to_string(in.WordAt(18)) + ", not 2"};
  }
  Packet packet;
  packet.header = ReadHeader(in);
  in.Skip(kPacketHeaderBytes);
  for (;;) {
    if (!in.Has(2))
      return PacketError{"cut short: no end after message " +
                         std::to_string(packet.messages.size())};
    const uint16_t type = in.Word();
    // A type word of 0 ends the packet; bytes after it are not looked at.
    if (type == 0) break;
    const std::string number = std::to_string(packet.messages.size() + 1);
    // Checked once another message has begun, so a packet of exactly 10000 messages still passes.
    if (packet.messages.size() == kMessagesPerPacket) {
      return PacketError{"more than " + std::to_string(kMessagesPerPacket) + " messages"};
    }
    if (type != kMessageType) {
      return PacketError{"message " + number + " is of type " + std::to_string(type) + ", not 2"};
    }
    // Covers the six words read next, which check nothing themselves.
    if (!in.Has(12)) return PacketError{"cut short in message " + number};
    PackedMessage message;
    message.fromNode = in.Word();
    message.toNode = in.Word();
    message.fromNet = in.Word();
    message.toNet = in.Word();
    message.attribute = in.Word();
    message.cost = in.Word();
    // The order of these calls is the order of the fields in the packet, since each one moves the
    // position past its NUL.
    if (!in.Text(kDateTimeLimit, message.dateTime) || !in.Text(kNameLimit, message.to) ||
        !in.Text(kNameLimit, message.from) || !in.Text(kSubjectLimit, message.subject)) {
      return PacketError{"message " + number + " has a header field without its end"};
    }
    // The body has no limit of its own, only the rest of the packet, which the size check at the
    // top has bounded.
    if (!in.Text(in.Left(), message.body)) {
      return PacketError{"cut short in the text of message " + number};
    }
    packet.messages.push_back(std::move(message));
  }
  return packet;
}

std::string WritePacket(const Packet& packet) {
  const PacketHeader& h = packet.header;
  std::string out;
  out.reserve(kPacketHeaderBytes + 2 + packet.messages.size() * 256);
  PutWord(out, h.from.node);
  PutWord(out, h.to.node);
  PutWord(out, static_cast<uint16_t>(h.date.year));
  PutWord(out, static_cast<uint16_t>(h.date.month - 1));
  PutWord(out, static_cast<uint16_t>(h.date.day));
  PutWord(out, static_cast<uint16_t>(h.date.hour));
  PutWord(out, static_cast<uint16_t>(h.date.minute));
  PutWord(out, static_cast<uint16_t>(h.date.second));
  PutWord(out, 0);  // baud
  PutWord(out, kPacketType);
  PutWord(out, h.from.net);
  PutWord(out, h.to.net);
  out += static_cast<char>(kProductCode);
  out += '\0';  // the product's major version
  // Cut or padded with NULs to exactly eight bytes, as the fields after it sit at fixed offsets.
  std::string password = h.password.substr(0, 8);
  password.resize(8, '\0');
  out += password;
  PutWord(out, h.from.zone);
  PutWord(out, h.to.zone);
  PutWord(out, 0);  // auxiliary net: the net is in its own field
  // Gives 0x0100 at offset 40, the swapped copy that ReadHeader compares with the word at 44.
  PutWord(out, static_cast<uint16_t>(kCapability2Plus << 8));  // the capability word, swapped
  out += '\0';                                                 // product code, high byte
  out += '\0';                                                 // the product's minor version
  PutWord(out, kCapability2Plus);
  PutWord(out, h.from.zone);
  PutWord(out, h.to.zone);
  PutWord(out, h.from.point);
  PutWord(out, h.to.point);
  // These four bytes bring the header to 58, where the first message's type word is expected.
  out.append(4, '\0');  // product specific
  for (const PackedMessage& m : packet.messages) {
    PutWord(out, kMessageType);
    PutWord(out, m.fromNode);
    PutWord(out, m.toNode);
    PutWord(out, m.fromNet);
    PutWord(out, m.toNet);
    PutWord(out, m.attribute);
    PutWord(out, m.cost);
    PutText(out, m.dateTime, kDateTimeLimit);
    PutText(out, m.to, kNameLimit);
    PutText(out, m.from, kNameLimit);
    PutText(out, m.subject, kSubjectLimit);
    std::string body = m.body;
    // A NUL inside the body would end it early, and a reader would take the rest for the next
    // message.
    body.erase(std::remove(body.begin(), body.end(), '\0'), body.end());
    out += body;
    out += '\0';
  }
  // Stands where another message's type would be. ReadPacket refuses a packet without it, so even
  // one with no messages is 60 bytes long.
  PutWord(out, 0);
  return out;
}

}  // namespace brim::ftn
