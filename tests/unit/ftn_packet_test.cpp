// FTN packets and echomail bodies as bytes: addresses, the packet header in its type 2 and 2+
// forms, packed messages, refusals of what does not parse, and the packed date.

#include "interbbs/packet.h"

#include <gtest/gtest.h>

#include "interbbs/echomail.h"

namespace brim::ftn {
namespace {

// Zone and net must be at least 1, while node 0 is valid, and no part may pass 65535. A missing
// point is point 0 and a domain after "@" is dropped. Anything left over, even one blank or a dot
// without a point, refuses the whole address.
TEST(FtnAddress, ParsesZoneNetNodeAndPointAndRefusesTheRest) {
  const struct {
    const char* text;
    std::optional<Address> address;
  } cases[] = {
      {"21:1/100", Address{21, 1, 100, 0}},
      {"21:1/100.1", Address{21, 1, 100, 1}},
      {"2:5020/999.65535@fidonet", Address{2, 5020, 999, 65535}},
      {"21:1/0", Address{21, 1, 0, 0}},
      {"0:1/100", std::nullopt},
      {"21:0/100", std::nullopt},
      {"21:1/65536", std::nullopt},
      {"21:1/100.", std::nullopt},
      {"21:1/100 ", std::nullopt},
      {"21:1", std::nullopt},
      {"1/100", std::nullopt},
      {"21:-1/100", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseAddress(c.text), c.address) << c.text;
  // Point 0 is left out of the text, so a node's address has one form only.
  EXPECT_EQ(AddressText(Address{21, 1, 100, 1}), "21:1/100.1");
  EXPECT_EQ(AddressText(Address{21, 1, 100, 0}), "21:1/100");
}

// A point writes to its own node, so the two addresses differ only in the point, and a reader that
// loses it is found out.
Packet SamplePacket() {
  Packet packet;
  packet.header.from = Address{21, 1, 100, 1};
  packet.header.to = Address{21, 1, 100, 0};
  packet.header.date = PacketDate{2026, 12, 24, 14, 3, 22};
  packet.header.password = "SECRET";
  PackedMessage message;
  message.fromNet = 1;
  message.fromNode = 100;
  message.toNet = 1;
  message.toNode = 100;
  // Nineteen characters with two blanks before the time; with its closing zero byte the field
  // fills 20 bytes, which the offsets in the refusal test count on.
  message.dateTime = "24 Dec 26  14:03:22";
  message.to = "IBBS1LINE";
  message.from = "QUILL TESTER";
  message.subject = "InterBBS Oneliner";
  message.body = "AREA:FSX_DAT\rAuthor: QUILL TESTER\r";
  packet.messages = {message, message};
  // The bodies differ so that swapped or repeated messages show when the packet is read back.
  packet.messages[1].body = "\x01MSGID: 21:1/100.1 1\r";
  return packet;
}

TEST(FtnPacket, WrittenAndReadBackAsTheSameAddressesFieldsAndMessages) {
  const Packet packet = SamplePacket();
  const std::string bytes = WritePacket(packet);
  EXPECT_EQ(bytes[18], 2);  // type 2
  // The password field has a fixed 8 bytes, filled up with zeros. The length is given to
  // std::string because it would otherwise stop at the first zero.
  EXPECT_EQ(bytes.substr(26, 8), std::string("SECRET\0\0", 8));
  // A message type of zero in place of another message ends the packet.
  EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\0\0", 2));
  auto read = ReadPacket(bytes);
  // The reason is fetched only when the check fails; std::get would throw on a result that holds a
  // Packet.
  ASSERT_TRUE(std::holds_alternative<Packet>(read)) << std::get<PacketError>(read).reason;
  const Packet& back = std::get<Packet>(read);
  EXPECT_EQ(back.header.from, packet.header.from);
  EXPECT_EQ(back.header.to, packet.header.to);
  EXPECT_EQ(back.header.password, "SECRET");
  EXPECT_EQ(back.header.date.month, 12);
  ASSERT_EQ(back.messages.size(), 2u);
  EXPECT_EQ(back.messages[0].from, "QUILL TESTER");
  EXPECT_EQ(back.messages[0].dateTime, "24 Dec 26  14:03:22");
  EXPECT_EQ(back.messages[0].body, packet.messages[0].body);
  EXPECT_EQ(back.messages[1].body, packet.messages[1].body);
}

// Packet words have their low byte first. This overwrites two bytes in place, so the string must
// already reach past at + 1.
void PutWord(std::string& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

// The edits build on each other in the same bytes: offset 20 is the sender's net, 38 the auxiliary
// net, 44 the capability word and 40 its swapped copy. The points count only when the last two
// agree.
TEST(FtnPacket, APointsNetInTheAuxiliaryFieldAndAPlainType2HeaderWithoutPoints) {
  std::string bytes = WritePacket(SamplePacket());
  // FSC-0048: the point's net written as -1, the real one in the auxiliary field.
  PutWord(bytes, 20, 0xFFFF);
  PutWord(bytes, 38, 1);
  EXPECT_EQ(std::get<Packet>(ReadPacket(bytes)).header.from, (Address{21, 1, 100, 1}));
  // No capability word: a plain type 2 header, which names no points.
  PutWord(bytes, 20, 1);
  PutWord(bytes, 44, 0);
  EXPECT_EQ(std::get<Packet>(ReadPacket(bytes)).header.from, (Address{21, 1, 100, 0}));
  // A capability word without its swapped copy is not trusted either.
  PutWord(bytes, 44, 1);
  PutWord(bytes, 40, 0);
  EXPECT_EQ(std::get<Packet>(ReadPacket(bytes)).header.from.point, 0);
}

// The cuts follow the layout: 58 bytes of packet header, then per message 14 bytes of fixed
// fields, 20 of date, the names, the subject and the text. So 66 bytes end 8 bytes into the first
// message's fixed fields.
TEST(FtnPacket, WhatDoesNotParseIsRefusedWithItsReason) {
  const std::string good = WritePacket(SamplePacket());
  std::string wrongType = good;
  PutWord(wrongType, 18, 57);
  std::string wrongMessageType = good;
  // Offset 58 is the first word after the packet header, the type of message 1.
  PutWord(wrongMessageType, 58, 1);
  // Ends inside the first name field: forty letters follow the date and no zero byte closes them.
  std::string longName = good.substr(0, 58 + 14 + 20) + std::string(40, 'N');
  Packet crowded = SamplePacket();
  crowded.messages.resize(kMessagesPerPacket, crowded.messages[0]);
  // A packet with exactly the permitted number of messages is still read; the one added next makes
  // it too many.
  EXPECT_TRUE(std::holds_alternative<Packet>(ReadPacket(WritePacket(crowded))));
  crowded.messages.push_back(crowded.messages[0]);
  const struct {
    std::string bytes;
    std::string reason;
  } cases[] = {
      {"", "shorter than a packet header"},
      {good.substr(0, 57), "shorter than a packet header"},
      {wrongType, "packet type 57, not 2"},
      {good.substr(0, 58), "cut short: no end after message 0"},
      {good.substr(0, good.size() - 2), "cut short: no end after message 2"},
      {good.substr(0, good.size() - 3), "cut short in the text of message 2"},
      {good.substr(0, 66), "cut short in message 1"},
      {wrongMessageType, "message 1 is of type 1, not 2"},
      {longName, "message 1 has a header field without its end"},
      {std::string(kPacketLimitBytes + 1, '\0'), "larger than 16 MiB"},
      {WritePacket(crowded), "more than 10000 messages"},
  };
  for (const auto& c : cases) {
    auto read = ReadPacket(c.bytes);
    // Must stop the test here if the packet was accepted, as std::get below would throw.
    ASSERT_TRUE(std::holds_alternative<PacketError>(read)) << c.reason;
    EXPECT_EQ(std::get<PacketError>(read).reason, c.reason);
  }
}

// The area loses its outer blanks and is put in capitals, and line feeds are ignored. Of the text,
// "Author: A" and the empty line before the tear line remain; the kludges behind a \x01 byte go
// into their own fields or are dropped.
TEST(FtnEcho, TheBodysAreaMsgIdAndTextLinesWithoutKludgesTearOriginOrSeenBy) {
  const EchoBody body = ReadEchoBody(
      "AREA: fsx_dat \r\n\x01MSGID: 21:1/200.1@fsxnet 0a1b2c3d\r\x01"
      "CHRS: CP437 2\rAuthor: A\r\n"
      "\r--- tear\r * Origin: a board (21:1/200.1)\rSEEN-BY: 1/100 1/200\r\x01PATH: 1/200\r");
  EXPECT_EQ(body.area, "FSX_DAT");
  EXPECT_EQ(body.msgId, "21:1/200.1@fsxnet 0a1b2c3d");
  EXPECT_EQ(body.lines, (std::vector<std::string>{"Author: A", ""}));
  EXPECT_EQ(MsgIdAddress(body.msgId), (Address{21, 1, 200, 1}));
  // A MSGID need not begin with an FTN address; one that does not gives no address instead of a
  // wrong one.
  EXPECT_EQ(MsgIdAddress("<1234@some.host> 1"), std::nullopt);
  EXPECT_EQ(ReadEchoBody("Author: A\r").area, "");  // netmail
}

// Without a kludge the set is CP437. The first kludge decides when there are two, case does not
// matter, and a name not known here is kOther, so that it is not mistaken for CP437.
TEST(FtnEcho, TheCharacterSetIsTheOneTheKludgeNames) {
  // The literals are split after "\x01" because C is a hexadecimal digit and would be read as part
  // of the escape.
  const std::pair<const char*, CharacterSet> cases[] = {
      {"", CharacterSet::kCp437},
      {"\x01"
       "CHRS: UTF-8 4\r",
       CharacterSet::kUtf8},
      {"\x01"
       "CHRS: LATIN-1 2\r\x01"
       "CHRS: UTF-8 4\r",
       CharacterSet::kLatin1},
      {"\x01"
       "CHARSET: latin-1\r",
       CharacterSet::kLatin1},
      {"\x01"
       "CHRS: IBMPC 2\r",
       CharacterSet::kCp437},
      {"\x01"
       "CHRS: CP866 2\r",
       CharacterSet::kOther},
  };
  for (const auto& [kludges, charset] : cases) {
    EXPECT_EQ(ReadEchoBody(std::string("AREA:FSX_DAT\r") + kludges + "Author: A\r").charset,
              charset)
        << kludges;
  }
}

// The cap counts text lines only. Reading goes on past it, so the MSGID after a million empty
// lines is still found, while the "Author: A" behind it is no longer kept.
TEST(FtnEcho, ABodyOfNothingButLineEndsKeepsAtMostItsCapOfTextLines) {
  const EchoBody body = ReadEchoBody("AREA:FSX_DAT\r" + std::string(1000000, '\r') +
                                     "\x01MSGID: 21:1/200.1 1\rAuthor: A\r");
  EXPECT_EQ(body.lines, std::vector<std::string>(kEchoTextLineLimit, ""));
  EXPECT_EQ(body.msgId, "21:1/200.1 1");
}

// SEEN-BY and PATH name net and node without zone or point. A point and its uplink are both 1/100
// and appear once; with the board at 3/5, SEEN-BY lists both and PATH only the board.
TEST(FtnEcho, AWrittenBodyNamesTheBoardInMsgIdOriginSeenByAndPath) {
  EchoOut out;
  out.area = "FSX_DAT";
  out.from = Address{21, 1, 100, 1};
  out.uplink = Address{21, 1, 100, 0};
  out.msgId = "21:1/100.1 00000001";
  out.lines = {"Author: X", "Source: Y", "Oneliner: Z"};
  out.tear = "Brimquill 1.0.0";
  // Too long on purpose: the line may have 79 characters, and 11 for " * Origin: " and 13 for the
  // address in brackets leave 55 of the 90.
  out.origin = std::string(90, 'o');
  const std::string body = WriteEchoBody(out);
  EXPECT_EQ(body.substr(0, body.find("Author")),
            "AREA:FSX_DAT\r\x01MSGID: 21:1/100.1 00000001\r\x01"
            "CHRS: CP437 2\r\x01TZUTC: 0000\r");
  const std::string origin = " * Origin: " + std::string(55, 'o') + " (21:1/100.1)";
  EXPECT_EQ(origin.size(), 79u);
  EXPECT_NE(body.find("Oneliner: Z\r--- Brimquill 1.0.0\r" + origin +
                      "\rSEEN-BY: 1/100\r\x01PATH: 1/100\r"),
            std::string::npos)
      << body;
  out.from = Address{21, 3, 5, 0};
  EXPECT_NE(WriteEchoBody(out).find("SEEN-BY: 1/100 3/5\r\x01PATH: 3/5\r"), std::string::npos);
  // Reads the first body, written before the sender's address was changed. The tear and origin
  // lines must not come back as text.
  const EchoBody back = ReadEchoBody(body);
  EXPECT_EQ(back.lines, out.lines);
  EXPECT_EQ(back.msgId, out.msgId);
}

// A two-digit year is placed in a century: 26 is 2026 and 79 is 2079, but 99 is 1999. A blank may
// stand for the day's leading zero and the month's case is free, but a single blank before the
// time refuses the date.
TEST(FtnDate, PackedDatesBothWays) {
  EXPECT_EQ(PackedDateTime(CivilDate{2026, 1, 5}, 9, 3, 2), "05 Jan 26  09:03:02");
  const struct {
    const char* text;
    bool valid;
    CivilDate date;
  } cases[] = {
      {"05 Jan 26  09:03:02", true, {2026, 1, 5}}, {"24 Dec 99  23:59:59", true, {1999, 12, 24}},
      {" 5 jan 79  00:00:00", true, {2079, 1, 5}}, {"32 Jan 26  09:03:02", false, {}},
      {"05 Foo 26  09:03:02", false, {}},          {"05 Jan 26  24:00:00", false, {}},
      {"05 Jan 26 09:03:02", false, {}},           {"", false, {}},
  };
  for (const auto& c : cases) {
    std::optional<Moment> moment = ParsePackedDateTime(c.text);
    // The date is read from the optional below, so a mismatch has to end the test first.
    ASSERT_EQ(moment.has_value(), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(moment->date, c.date) << c.text;
    }
  }
}

}  // namespace
}  // namespace brim::ftn
