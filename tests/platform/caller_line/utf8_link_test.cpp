// The UTF-8 caller link: PC bytes out as characters, typed characters in as PC bytes.

#include "platform/caller_line/utf8_link.h"

#include <gtest/gtest.h>

#include "platform/caller_line/learn_terminal.h"
#include "support/fake_platform.h"

namespace brim::test {
namespace {

struct Utf8Line {
  explicit Utf8Line(Utf8CallerLink::Mode mode = Utf8CallerLink::Mode::kAlways) {
    auto fake = std::make_unique<FakeLink>();
    inner = fake.get();
    link = std::make_unique<Utf8CallerLink>(std::move(fake), mode);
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
      {"\u00BDt\u00A3", "\xABt\x9C"},  // one half is 171, the pound sign 156
      {"\u00BD\xA9", "\xAB"},          // a stray continuation byte is dropped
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

// A character split across reads is still one, on a UTF-8 line and on a PC line, which holds a
// byte that may begin a typed letter until the next byte tells; Purge forgets the held part.
TEST(Utf8CallerLink, ACharacterSplitAcrossReadsIsStillOneAndPurgeForgetsIt) {
  struct Case {
    Utf8CallerLink::Mode mode;
    std::string first, second, read, afterPurge;
  } cases[] = {
      {Utf8CallerLink::Mode::kAlways, "\xC2", "\xBD", "\xAB", "y"},
      {Utf8CallerLink::Mode::kPc, "\xC3", "\xA9", "e", "\xA9y"},
  };
  for (const Case& c : cases) {
    Utf8Line line(c.mode);
    line.Receive(c.first);
    EXPECT_FALSE(line.link->DataWaiting());
    line.Receive(c.second);
    EXPECT_EQ(line.ReadAll(), c.read);
    line.Receive(c.first);
    line.link->DataWaiting();
    line.link->Purge();
    line.Receive(c.second + "y");
    EXPECT_EQ(line.ReadAll(), c.afterPurge);
  }
}

// A UTF-8 caller's letters with diacritics keep their words as plain letters; other characters
// come in as their PC bytes, which the door drops, as before.
TEST(Utf8CallerLink, TypedLettersWithDiacriticsBecomeTheirPlainLetters) {
  Utf8Line line;
  line.Receive(
      "caf\u00E9 na\u00EFve \u00C4\u00E8\u00DF\u00C6\u0153\u0141\u017E\u00FF\u0132 "
      "\u00D7\u00F7\u0180");
  EXPECT_EQ(line.ReadAll(), "cafe naive AessAEoeLzyIJ \xF6");
}

// A PC line whose caller types UTF-8 (a BBS converts the door's output for the caller, not the
// caller's typing): whole letters become plain letters, every other byte stays what it was.
TEST(Utf8CallerLink, APcLineTakesTypedUtf8LettersAsPlainLettersAndKeepsEveryOtherByte) {
  struct Case {
    const char* what;
    std::string typed, bytes;
  };
  const Case cases[] = {
      {"letters", "caf\u00E9 na\u00EFve \u00DF\u0141\u017E", "cafe naive ssLz"},
      {"plain bytes", "Yn\r\x1b[A\x7F", "Yn\r\x1b[A\x7F"},
      {"PC bytes", "\xB0\xC4\xDB\xFE\x80\xFF", "\xB0\xC4\xDB\xFE\x80\xFF"},
      {"a lead byte before a plain one", "\xC3Y", "\xC3Y"},
      {"two lead bytes, then a letter", "\xC4\xC3\xA9",
       "\xC4"
       "e"},
      {"a sequence that is no letter", "\u00D7\u00F7", "\xC3\x97\xC3\xB7"},
      {"other characters stay bytes", "\u00BD\u20AC", "\xC2\xBD\xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    Utf8Line line(Utf8CallerLink::Mode::kPc);
    line.Receive(c.typed);
    EXPECT_EQ(line.ReadAll(), c.bytes) << c.what;
    line.link->Send("\xC4\xFE");
    line.link->Flush();
    EXPECT_EQ(line.inner->sent, "\xC4\xFE") << c.what;
    line.inner->sent.clear();
  }
}

// The link of --utf8=auto on the test platform, in virtual time: the caller's terminal answers
// with the bytes scripted, and the link learns through the platform's Wait.
struct AskingLine {
  AskingLine() {
    platform.WrapLink([this](std::unique_ptr<CallerLink> inner) {
      auto wrapper = std::make_unique<Utf8CallerLink>(std::move(inner), Utf8CallerLink::Mode::kAsk);
      link = wrapper.get();
      return wrapper;
    });
    platform.Link().Open(LineParams{});
  }
  // Learns, then reads everything that came in by the moment the door would read.
  std::string Learn(bool mayAsk = true) {
    LearnCallerTerminal(platform, mayAsk);
    learntAt = platform.Now();
    link->Flush();
    return ReadAll();
  }
  std::string ReadAll() {
    std::string bytes;
    while (link->DataWaiting()) bytes += static_cast<char>(link->ReadByte());
    return bytes;
  }
  FakePlatform platform;
  Utf8CallerLink* link = nullptr;
  MonoMs learntAt = -1;
};

const std::string kProbe = "\r\xC3\xA2\x1b[6n", kErase = "\r\x1b[K";

TEST(Utf8CallerLinkAsking, TheAnswerChoosesAndNeverReachesTheDoorWhileWhatIsTypedStaysInOrder) {
  struct Timed {
    MonoMs at;
    std::string bytes;
  };
  struct Case {
    const char* what;
    std::vector<Timed> answer;
    std::string note;
    MonoMs learntAt;
    std::string input;  // what the door reads, in the character set chosen
  };
  const std::string tooLong = "\x1b[1;" + std::string(100, '2');
  const Case cases[] = {
      {"column 2", {{50, "\x1b[12;2R"}}, "UTF-8 (answered column 2)", 50, ""},
      {"column 3", {{50, "\x1b[12;3R"}}, "CP437 (answered column 3)", 50, ""},
      {"no answer", {}, "CP437 (no answer)", 1500, ""},
      {"split over two reads", {{30, "\x1b[1"}, {60, "2;2R"}}, "UTF-8 (answered column 2)", 60, ""},
      {"keys around a UTF-8 answer",
       {{20, "a\u00E9"}, {40, "\x1b[1;2R\u00E8b"}},
       "UTF-8 (answered column 2)",
       40,
       "aeeb"},
      {"keys around a PC answer",
       {{40, "x\x82\x1b[1;3Ry"}},
       "CP437 (answered column 3)",
       40,
       "x\x82y"},
      {"a cursor key is not an answer",
       {{40, "\x1b[Aq"}, {80, "\x1b[3;2R"}},
       "UTF-8 (answered column 2)",
       80,
       "\x1b[Aq"},
      {"malformed answers are dropped",
       {{40, "\x1b[1;R\x1b[2;2;2R\x1b[;R\x1b[1;0Rok"}},
       "CP437 (no answer)",
       1500,
       "ok"},
      {"an answer that never ends is skipped to its end",
       {{40, tooLong}, {60, "222Rok"}},
       "CP437 (no answer)",
       1500,
       "ok"},
  };
  for (const Case& c : cases) {
    AskingLine line;
    for (const Timed& part : c.answer) line.platform.CallerAt(part.at, part.bytes);
    EXPECT_EQ(line.Learn(), c.input) << c.what;
    EXPECT_EQ(line.link->TerminalNote(), c.note) << c.what;
    EXPECT_EQ(line.learntAt, c.learntAt) << c.what;
    EXPECT_EQ(line.platform.link.sent, kProbe + kErase) << c.what;
  }
}

TEST(Utf8CallerLinkAsking, TheLineGoesOnInTheFormChosen) {
  AskingLine utf8, pc;
  utf8.platform.CallerAt(10, "\x1b[1;2R");
  pc.platform.CallerAt(10, "\x1b[1;3R");
  for (AskingLine* line : {&utf8, &pc}) {
    line->Learn();
    line->link->Send("\xFE\f");
    line->link->Flush();
  }
  EXPECT_EQ(utf8.platform.link.sent, kProbe + kErase + "\u25A0\x1b[2J\x1b[H");
  EXPECT_EQ(pc.platform.link.sent, kProbe + kErase + "\xFE\f");
  // A BBS converted the question for a UTF-8 caller, who still types UTF-8.
  for (AskingLine* line : {&utf8, &pc}) {
    line->platform.CallerAt(line->platform.Now() + 10, "caf\u00E9\xB0");
    line->platform.Wait(line->platform.Now() + 20, kWakeNever);
  }
  EXPECT_EQ(utf8.ReadAll(), "cafe");
  EXPECT_EQ(pc.ReadAll(), "cafe\xB0");
}

// After the choice, an answer that comes late is still taken out, and a lone ESC is a key.
TEST(Utf8CallerLinkAsking, ALateAnswerIsTakenOutAndALoneEscapeIsAKey) {
  AskingLine line;
  line.platform.CallerAt(2000, "n\x1b[1;2R");
  line.platform.CallerAt(3000, "\x1b");
  EXPECT_EQ(line.Learn(), "");
  EXPECT_EQ(line.link->TerminalNote(), "CP437 (no answer)");
  line.platform.Wait(2500, kWakeNever);
  EXPECT_EQ(line.ReadAll(), "n");
  line.platform.Wait(3500, kWakeNever);
  EXPECT_EQ(line.ReadAll(), "\x1b");
}

TEST(Utf8CallerLinkAsking, ABbsTerminalTypeShortensTheWaitButTheAnswerHasTheLastWord) {
  AskingLine quiet, answering;
  for (AskingLine* line : {&quiet, &answering}) {
    EXPECT_TRUE(line->platform.link.typeAsked);
    line->platform.CallAt(100, [](FakePlatform& p) { p.link.terminalType = "SyncTERM"; });
  }
  answering.platform.CallerAt(200, "\x1b[1;2R");
  quiet.Learn();
  answering.Learn();
  EXPECT_EQ(quiet.link->TerminalNote(), "CP437 (no answer, terminal type SYNCTERM)");
  EXPECT_EQ(quiet.learntAt, 100 + ProbeDecoder::kAfterBbsTypeMs);
  EXPECT_EQ(answering.link->TerminalNote(), "UTF-8 (answered column 2)");
  EXPECT_EQ(answering.learntAt, 200);
}

TEST(Utf8CallerLinkAsking, AHangUpEndsTheWaitAndNoAnsiMeansNoQuestion) {
  AskingLine gone, noAnsi;
  gone.platform.HangupAt(300);
  gone.Learn();
  EXPECT_EQ(gone.learntAt, 300);
  EXPECT_EQ(gone.link->TerminalNote(), "CP437 (the line is gone)");
  noAnsi.Learn(false);
  EXPECT_EQ(noAnsi.learntAt, 0);
  EXPECT_EQ(noAnsi.link->TerminalNote(), "CP437 (not asked: no ANSI)");
  noAnsi.link->Send("\xFE");
  noAnsi.link->Flush();
  EXPECT_EQ(noAnsi.platform.link.sent, "\xFE");
}

}  // namespace
}  // namespace brim::test
