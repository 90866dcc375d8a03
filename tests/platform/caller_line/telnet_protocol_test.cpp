// Telnet on the caller's line: what the door receives of a client's bytes, and what the line
// answers and sends.

#include <gtest/gtest.h>

#include "platform/caller_line/line_protocol.h"

namespace brim {
namespace {

const std::string IAC = "\xFF", SB = "\xFA", SE = "\xF0";
const std::string WILL = "\xFB", WONT = "\xFC", DO = "\xFD", DONT = "\xFE";
const std::string ECHO_ = "\x01", SGA = "\x03", BINARY = std::string(1, '\0');
const std::string TTYPE = "\x18", NAWS = "\x1F", LINEMODE = "\x22";

struct Exchange {
  std::string data, wire;
};

Exchange Receive(LineProtocol& telnet, std::string_view bytes) {
  Exchange got;
  telnet.Received(bytes, got.data, got.wire);
  return got;
}

std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (size_t at = 0; at + 1 < hex.size(); at += 2) {
    bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16)));
  }
  return bytes;
}

std::unique_ptr<LineProtocol> Started() {
  auto telnet = MakeTelnetProtocol();
  std::string offers;
  telnet->Start(offers);
  return telnet;
}

TEST(TelnetProtocol, OffersToEchoAndToSuppressGoAhead) {
  auto telnet = MakeTelnetProtocol();
  std::string offers;
  telnet->Start(offers);
  EXPECT_EQ(offers, IAC + WILL + ECHO_ + IAC + WILL + SGA);
}

// On a line a BBS negotiated already, the door's own offers would reach the caller's screen.
TEST(TelnetProtocol, ALineThatOnlyAnswersOffersAndAsksNothing) {
  auto telnet = MakeTelnetProtocol(false);
  std::string wire;
  telnet->Start(wire);
  telnet->AskTerminalType(wire);
  EXPECT_EQ(wire, "");
  Exchange got = Receive(*telnet, "a" + IAC + DO + SGA + IAC + WILL + TTYPE + "b");
  EXPECT_EQ(got.data, "ab");
  EXPECT_EQ(got.wire, IAC + WILL + SGA + IAC + DONT + TTYPE);
}

TEST(TelnetProtocol, NegotiationsAreAnsweredAndNeverReachTheData) {
  struct Case {
    const char* what;
    std::string received, data, answer;
  };
  const Case cases[] = {
      {"plain bytes", "abc", "abc", ""},
      {"an escaped 0xFF", "a" + IAC + IAC + "b",
       "a\xFF"
       "b",
       ""},
      {"the client agrees to our echo", IAC + DO + ECHO_, "", ""},
      {"the client refuses our offer", IAC + DONT + ECHO_, "", ""},
      {"the client suppresses go-ahead too", IAC + WILL + SGA, "", IAC + DO + SGA},
      {"the client would echo: no", IAC + WILL + ECHO_, "", IAC + DONT + ECHO_},
      {"binary both ways is taken", IAC + DO + BINARY + IAC + WILL + BINARY, "",
       IAC + WILL + BINARY + IAC + DO + BINARY},
      {"window size is refused", IAC + WILL + NAWS, "", IAC + DONT + NAWS},
      {"terminal type is refused", IAC + DO + TTYPE, "", IAC + WONT + TTYPE},
      {"line mode is refused", IAC + DO + LINEMODE + IAC + WILL + LINEMODE, "",
       IAC + WONT + LINEMODE + IAC + DONT + LINEMODE},
      {"an unknown option is refused", "x" + IAC + DO + "\xC8" + "y", "xy", IAC + WONT + "\xC8"},
      {"a subnegotiation between keys", "a" + IAC + SB + NAWS + "\x00\x50\x00\x19" + IAC + SE + "b",
       "ab", ""},
      {"commands without options", "a" + IAC + "\xF1" + IAC + "\xF9" + IAC + "\xF3" + "b", "ab",
       ""},
      {"CR LF is one CR", "a\r\nb", "a\rb", ""},
      {"CR NUL is one CR", std::string("a\r\0b", 4), "a\rb", ""},
      {"other NULs are the caller's", std::string("\0a\0", 3), std::string("\0a\0", 3), ""},
      {"a bare LF stays", "a\nb", "a\nb", ""},
      {"escape sequences are the caller's", "\x1b[21~\x1bOP", "\x1b[21~\x1bOP", ""},
  };
  for (const Case& c : cases) {
    auto telnet = Started();
    Exchange got = Receive(*telnet, c.received);
    EXPECT_EQ(got.data, c.data) << c.what;
    EXPECT_EQ(got.wire, c.answer) << c.what;
  }
}

TEST(TelnetProtocol, SequencesSplitAcrossReadsAreStillStripped) {
  auto telnet = Started();
  const std::string stream = "a" + IAC + DO + TTYPE + "b" + IAC + SB + NAWS + "\x00\x50" + IAC +
                             SE + "c\r\nd" + IAC + IAC + "e";
  std::string data, wire;
  for (char byte : stream) telnet->Received(std::string_view(&byte, 1), data, wire);
  EXPECT_EQ(data,
            "abc\rd\xFF"
            "e");
  EXPECT_EQ(wire, IAC + WONT + TTYPE);
}

// libtelnet keeps 16 KiB of a subnegotiation and lets the rest through as data; the line keeps
// far less and drops the rest, so no part of one reaches the door.
TEST(TelnetProtocol, AnOverlongSubnegotiationIsDroppedWhole) {
  for (size_t length : {600, 20000, 70000}) {
    auto telnet = Started();
    std::string body(length, 'A');
    body[length / 2] = '\xFF';  // an escaped 0xFF inside
    body.insert(length / 2, 1, '\xFF');
    Exchange got = Receive(*telnet, "x" + IAC + SB + TTYPE + body + IAC + SE + "y");
    EXPECT_EQ(got.data, "xy") << length;
    // The line goes on as before.
    EXPECT_EQ(Receive(*telnet, IAC + DO + TTYPE + "z").data, "z");
  }
}

// libtelnet starts inflating the input at a COMPRESS2 marker from the client, which would let
// a few bytes on the wire become megabytes for the door. We never offer compression, so the
// marker is dropped and what follows is data as it came.
TEST(TelnetProtocol, AClientsCompressionMarkerIsIgnored) {
  const std::string COMPRESS2 = "\x56";
  // 20000 'A's, deflated.
  const std::string deflated = FromHex(
      "78daedc13101000000c2a06ceb5fca1a1e4001000000000000000000000000000000000000f060e54dd73e");
  const std::string markers[] = {
      IAC + SB + COMPRESS2 + IAC + SE, IAC + SB + COMPRESS2 + IAC + IAC + IAC + SE,
      IAC + SB + TTYPE + "a" + IAC + SB + COMPRESS2 + IAC + SE,  // inside another one
  };
  for (const std::string& marker : markers) {
    for (size_t piece : {size_t{1}, size_t{4096}}) {
      auto telnet = Started();
      const std::string stream = "x" + marker + deflated;
      std::string data, wire;
      for (size_t at = 0; at < stream.size(); at += piece) {
        telnet->Received(std::string_view(stream).substr(at, piece), data, wire);
      }
      ASSERT_EQ(data.size(), 1 + deflated.size()) << piece;
      EXPECT_EQ(data, "x" + deflated);
      EXPECT_EQ(Receive(*telnet, IAC + DO + TTYPE + "z").data, "z");
    }
  }
}

TEST(TelnetProtocol, BinaryModeKeepsTheByteAfterCr) {
  auto telnet = Started();
  Receive(*telnet, IAC + WILL + BINARY);
  EXPECT_EQ(Receive(*telnet, std::string("a\r\nb\r\0", 6)).data, std::string("a\r\nb\r\0", 6));
  Receive(*telnet, IAC + WONT + BINARY);
  EXPECT_EQ(Receive(*telnet, "a\r\nb").data, "a\rb");
}

TEST(TelnetProtocol, OutputEscapesEvery0xFF) {
  auto telnet = Started();
  std::string wire;
  telnet->Encode(
      "a\xFF\xFF"
      "b\r\n\xFE",
      wire);
  EXPECT_EQ(wire,
            "a\xFF\xFF\xFF\xFF"
            "b\r\n\xFE");
}

// Asked for (--utf8=auto), the terminal type is requested once the client agrees, and its first
// answer is kept; unasked, an offer of it is refused as before.
TEST(TelnetProtocol, TheTerminalTypeIsAskedForOnlyWhenWanted) {
  auto unasked = Started();
  EXPECT_EQ(Receive(*unasked, IAC + WILL + TTYPE).wire, IAC + DONT + TTYPE);
  EXPECT_EQ(unasked->TerminalType(), "");

  auto telnet = Started();
  std::string wire;
  telnet->AskTerminalType(wire);
  EXPECT_EQ(wire, IAC + DO + TTYPE);
  EXPECT_EQ(Receive(*telnet, IAC + WILL + TTYPE).wire, IAC + SB + TTYPE + "\x01" + IAC + SE);
  const std::string is = IAC + SB + TTYPE + std::string(1, '\0');
  Exchange got = Receive(*telnet, "a" + is + "SyncTERM" + IAC + SE + "b" + is + "ANSI" + IAC + SE);
  EXPECT_EQ(got.data, "ab");
  EXPECT_EQ(telnet->TerminalType(), "SyncTERM");

  auto refusing = Started();
  wire.clear();
  refusing->AskTerminalType(wire);
  EXPECT_EQ(Receive(*refusing, IAC + WONT + TTYPE).wire, "");
  EXPECT_EQ(refusing->TerminalType(), "");
}

}  // namespace
}  // namespace brim
