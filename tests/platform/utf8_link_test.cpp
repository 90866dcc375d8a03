// The UTF-8 caller link: PC bytes out as characters, typed characters in as PC bytes.

#include "platform/utf8_link.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"

namespace brim::test {
namespace {

struct Utf8Line {
  Utf8Line() {
    auto fake = std::make_unique<FakeLink>();
    inner = fake.get();
    link = std::make_unique<Utf8CallerLink>(std::move(fake));
    link->Open(LineParams{});
  }
  void Receive(std::string_view bytes) {
    for (char byte : bytes) inner->received.push_back(static_cast<uint8_t>(byte));
  }
  std::string ReadAll() {
    std::string bytes;
    while (link->DataWaiting()) bytes += static_cast<char>(link->ReadByte());
    return bytes;
  }
  FakeLink* inner;
  std::unique_ptr<Utf8CallerLink> link;
};

TEST(Utf8CallerLink, PcBytesLeaveAsTheirCharactersAndControlsAsThemselves) {
  Utf8Line line;
  line.link->Send("\x1b[1;37m\xFE Hi\r\n\xC4\xC4\xDB\xFF\x07");
  line.link->Flush();
  EXPECT_EQ(line.inner->sent, "\x1b[1;37m\u25A0 Hi\r\n\u2500\u2500\u2588\u00A0\x07");
}

// A UTF-8 terminal keeps the cursor where it is on a clear; the PC's clear homes it.
TEST(Utf8CallerLink, AClearHomesTheCursorAndAFormFeedClears) {
  Utf8Line line;
  line.link->Send("\x1b[40m\x1b[2Jhi\x1b[2");
  line.link->Send("J\x1b\x1b[2J\fx\x1b[2K");
  line.link->Flush();
  EXPECT_EQ(line.inner->sent,
            "\x1b[40m\x1b[2J\x1b[Hhi\x1b[2J\x1b[H\x1b\x1b[2J\x1b[H\x1b[2J\x1b[Hx\x1b[2K");
}

TEST(Utf8CallerLink, TypedCharactersArriveAsPcBytes) {
  struct Case {
    const char* typed;
    std::string bytes;
  };
  const Case cases[] = {
      {"abc\r", "abc\r"},
      {"\u00E9t\u00E9", "\x82t\x82"},  // e acute is 130
      {"\u00E9\xA9", "\x82"},          // a stray continuation byte is dropped
      {"\xC3"
       "a",
       "a"},             // a cut-off character ends at the next byte
      {"\u20AC!", "!"},  // no PC byte: dropped
      {"\xF0\x9F\x98\x80"
       "x",
       "x"},  // four bytes, no PC byte
      {"\xFF\xFE\xC0\x80"
       "z",
       "z"},  // bytes that start nothing
      {"\u2591\u2592\u2593", "\xB0\xB1\xB2"},
  };
  for (const Case& c : cases) {
    Utf8Line line;
    line.Receive(c.typed);
    EXPECT_EQ(line.ReadAll(), c.bytes) << c.typed;
  }
}

TEST(Utf8CallerLink, ACharacterSplitAcrossReadsIsStillOneByteAndPurgeForgetsIt) {
  Utf8Line line;
  line.Receive("\xC3");
  EXPECT_FALSE(line.link->DataWaiting());
  line.Receive("\xA9");
  EXPECT_EQ(line.ReadAll(), "\x82");
  line.Receive("\xC3");
  line.link->DataWaiting();
  line.link->Purge();
  line.Receive("\xA9y");
  EXPECT_EQ(line.ReadAll(), "y");
}

}  // namespace
}  // namespace brim::test
