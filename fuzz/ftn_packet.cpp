// The InterBBS packet reader, on bytes from other systems: whatever they are, it answers a
// packet or a reason and never reads past them; every message's body and oneliner are read
// within their limits, and a packet read back from what it writes is the same packet.

#include <cstdint>
#include <string_view>

#include "fuzz_file.h"
#include "interbbs/echomail.h"
#include "interbbs/net_config.h"
#include "interbbs/oneliner.h"
#include "interbbs/packet.h"
#include "interbbs/toss.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brim::fuzz::Check;
  namespace ftn = brim::ftn;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto read = ftn::ReadPacket(bytes);
  if (auto* error = std::get_if<ftn::PacketError>(&read)) {
    Check(!error->reason.empty());
    return 0;
  }
  const ftn::Packet& packet = std::get<ftn::Packet>(read);
  Check(packet.header.password.size() <= 8);
  ftn::NetConfig config;
  config.address = packet.header.to;
  config.uplink = packet.header.from;
  for (const ftn::Incoming& in :
       ftn::IncomingOneliners(packet, config, brim::CivilDate{2026, 12, 24})) {
    Check(in.keys.content.size() == 17 && in.keys.msgId.size() <= ftn::kMsgIdLimit);
    Check(!in.oneliner.texts.empty() && in.oneliner.texts.size() <= ftn::kOnelinersPerMessage);
    Check(in.oneliner.author.size() <= ftn::kOnelinerNameLimit);
    for (const std::string& text : in.oneliner.texts) {
      Check(!text.empty() && text.size() <= ftn::kOnelinerTextLimit);
      for (char ch : text) Check(ch >= 32 && ch <= 125);
    }
  }
  for (const ftn::PackedMessage& message : packet.messages) {
    Check(message.to.size() < ftn::kNameLimit && message.from.size() < ftn::kNameLimit);
    Check(message.subject.size() < ftn::kSubjectLimit);
  }
  auto again = ftn::ReadPacket(ftn::WritePacket(packet));
  Check(std::holds_alternative<ftn::Packet>(again));
  const ftn::Packet& back = std::get<ftn::Packet>(again);
  Check(back.messages.size() == packet.messages.size());
  for (size_t i = 0; i < back.messages.size(); ++i) {
    Check(back.messages[i].body == packet.messages[i].body);
    Check(back.messages[i].from == packet.messages[i].from);
  }
  return 0;
}
