// The local keyboard's decoder: terminal bytes to PC keys, with time as an input.

#include "platform/console/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace brim {
namespace {

// Everything decoded from bytes that arrive together, once the escape timeout has passed.
std::vector<Key> Decode(std::string_view bytes) {
  KeyDecoder decoder;
  // The bytes share one timestamp, so no gap inside them can run into the timeout. The Tick that
  // follows lands exactly on the deadline and settles whatever is still open, so a lone ESC comes
  // out as a key here and need not be waited for.
  decoder.Feed(bytes, 1000);
  decoder.Tick(1000 + KeyDecoder::kEscapeTimeoutMs);
  std::vector<Key> keys;
  while (decoder.HasKey()) keys.push_back(decoder.Take());
  return keys;
}

// Builds the expected value for a key without a character. The numbers are PC scan codes: 59 is
// F1, 71 is Home, 75 is Left.
Key X(unsigned char code) {
  return ExtendedKey(code);
}
// Builds the expected value for a key that is one plain byte, control bytes included, such as 13
// for Enter and 27 for ESC.
Key K(char ch) {
  return Key(1, ch);
}

// One row of the tables below: the bytes a terminal sends and the exact keys, in order, that must
// come out. An empty key list means the bytes are swallowed without a trace.
struct Case {
  const char* terminal;
  // A std::string rather than a C string, so that a row can carry a zero byte by giving its
  // length.
  std::string bytes;
  std::vector<Key> keys;
};

// Adds nothing to the gtest base; it only gives the suites below one shared test body, so a new
// table needs no new test code.
class DecodesTo : public ::testing::TestWithParam<Case> {};

// Compares the whole list, so a missing, extra or misplaced key fails the row, and the terminal's
// name is printed to identify it.
TEST_P(DecodesTo, Keys) {
  const Case& c = GetParam();
  EXPECT_EQ(Decode(c.bytes), c.keys) << c.terminal;
}

// The same key arrives in several encodings and must give the same code: F1 is ESC O P, ESC [ 11 ~
// or ESC [ [ A, and becomes 59 each time. The terminal numbers have gaps (15 is F5, 17 is F6, 21
// is F10, 23 is F11), and the PC codes jump from 68 for F10 to 133 for F11, so neither side can be
// computed with one offset. A modifier of 3 means Alt and 5 means Ctrl. Rows are named by index
// because gtest names may not hold the blanks and hyphens of the labels.
INSTANTIATE_TEST_SUITE_P(
    FunctionKeys, DecodesTo,
    ::testing::Values(
        Case{"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {X(59), X(60), X(61), X(62)}},
        Case{"vt220 F1-F5",
             "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
             {X(59), X(60), X(61), X(62), X(63)}},
        Case{"linux console F1-F5",
             "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
             {X(59), X(60), X(61), X(62), X(63)}},
        Case{"F6-F9", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~", {X(64), X(65), X(66), X(67)}},
        Case{"F10-F12", "\x1b[21~\x1b[23~\x1b[24~", {X(68), X(133), X(134)}},
        Case{"xterm Alt-F10-F12", "\x1b[21;3~\x1b[23;3~\x1b[24;3~", {X(113), X(139), X(140)}},
        Case{"xterm Alt-F1", "\x1b[1;3P", {X(104)}}, Case{"old xterm Alt-F1", "\x1bO3P", {X(104)}},
        Case{"rxvt meta Alt-F10-F12",
             "\x1b\x1b[21~\x1b\x1b[23~\x1b\x1b[24~",
             {X(113), X(139), X(140)}},
        Case{"rxvt Ctrl-F1 and Shift-F2", "\x1b[11^\x1b[12$", {X(94), X(85)}},
        Case{"xterm Ctrl-F12", "\x1b[24;5~", {X(138)}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Home and End have four encodings here: the letters H and F after ESC [ or ESC O, the numbers 1
// and 4, and rxvt's 7 and 8. A modifier changes the code itself: Left is 75, while Ctrl-Left is
// 115.
INSTANTIATE_TEST_SUITE_P(
    CursorKeys, DecodesTo,
    ::testing::Values(Case{"xterm", "\x1b[H\x1b[F\x1b[D", {X(71), X(79), X(75)}},
                      Case{"xterm application mode", "\x1bOH\x1bOF\x1bOD", {X(71), X(79), X(75)}},
                      Case{"vt220 and linux console", "\x1b[1~\x1b[4~", {X(71), X(79)}},
                      Case{"rxvt", "\x1b[7~\x1b[8~", {X(71), X(79)}},
                      Case{"arrows and paging",
                           "\x1b[A\x1b[B\x1b[C\x1b[5~\x1b[6~\x1b[2~\x1b[3~",
                           {X(72), X(80), X(77), X(73), X(81), X(82), X(83)}},
                      Case{"Ctrl-Left", "\x1b[1;5D", {X(115)}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// ESC directly followed by a character is Alt plus that key. The digits and - = stand in for
// function keys, and their shifted forms ) _ + for the Alt versions of F10 to F12. ESC O is also
// the start of a longer sequence, so it becomes Alt-O only when the timeout passes with nothing
// after it. An unmapped character loses its ESC too. The literals are split because a C++ hex
// escape takes in any hex digits that follow: \x1b and c written together would be one escape.
INSTANTIATE_TEST_SUITE_P(AltKeys, DecodesTo,
                         ::testing::Values(Case{"Alt-C either case",
                                                "\x1b"
                                                "c\x1b"
                                                "C",
                                                {X(46), X(46)}},
                                           Case{"stand-ins for F1-F12",
                                                "\x1b"
                                                "1\x1b"
                                                "9\x1b"
                                                "0\x1b-\x1b=",
                                                {X(59), X(67), X(68), X(133), X(134)}},
                                           Case{"stand-ins for Alt-F10-F12",
                                                "\x1b)\x1b_\x1b+",
                                                {X(113), X(139), X(140)}},
                                           Case{"ESC O typed by hand is Alt-O", "\x1bO", {X(24)}},
                                           Case{"Alt with an unmapped character", "\x1b.", {}}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// CR and LF are each an Enter, so a CR LF pair gives two keys and is not merged. ESC before
// another ESC or before Enter is not read as Alt but stays a key of its own. The row with the zero
// byte passes its length, 3, since the literal would otherwise end after the a.
INSTANTIATE_TEST_SUITE_P(
    PlainBytes, DecodesTo,
    ::testing::Values(Case{"printable ASCII", "Yn ~", {K('Y'), K('n'), K(' '), K('~')}},
                      Case{"DEL and BS are backspace", "\x7f\x08", {K(8), K(8)}},
                      Case{"CR and LF are Enter", "\r\n", {K(13), K(13)}},
                      Case{"TAB and other controls", "\t\x03", {K(9), K(3)}},
                      Case{"lone ESC", "\x1b", {K(27)}},
                      Case{"two ESC keys", "\x1b\x1b", {K(27), K(27)}},
                      Case{"ESC then Enter", "\x1b\r", {K(27), K(13)}},
                      Case{"byte 0 is no key", std::string("a\0b", 3), {K('a'), K('b')}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Input that is no known key must be consumed to its end, or its tail would show up as typed text.
// Most rows therefore put an ordinary key right behind the bad bytes and expect just that key. A
// broken sequence must not take the next key with it: E2 announces a three-byte character, but the
// a after it is no continuation byte and is kept, and a CR inside an unfinished ESC [ 2 still
// counts as Enter. Unlike ESC O, an unfinished ESC [ 2 gives nothing at the timeout.
INSTANTIATE_TEST_SUITE_P(
    DroppedWhole, DecodesTo,
    ::testing::Values(Case{"UTF-8 characters",
                           "a\xc3\xa9"
                           "b\xe2\x94\x80"
                           "c\xf0\x9f\x98\x80"
                           "d",
                           {K('a'), K('b'), K('c'), K('d')}},
                      Case{"stray continuation and invalid bytes",
                           "\x80\xff"
                           "a",
                           {K('a')}},
                      Case{"broken UTF-8 keeps the next key",
                           "\xe2"
                           "a",
                           {K('a')}},
                      Case{"unknown CSI",
                           "\x1b[?1;2c"
                           "x\x1b[200~"
                           "y\x1b[201~",
                           {K('x'), K('y')}},
                      Case{"unknown numbered key",
                           "\x1b[99~"
                           "z",
                           {K('z')}},
                      Case{"unsupported modifiers", "\x1b[21;8~\x1b[1;6P", {}},
                      Case{"unknown SS3",
                           "\x1bOp"
                           "q",
                           {K('q')}},
                      Case{"sequence cut by a control byte", "\x1b[2\r", {K(13)}},
                      Case{"unfinished sequence at the timeout", "\x1b[2", {}},
                      Case{"overlong sequence",
                           "\x1b[" + std::string(200, '1') +
                               "~"
                               "k",
                           {K('k')}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Pins the edge of the timeout: one millisecond before the deadline the ESC is still held back, at
// the deadline itself it is released. Once nothing is pending there is no deadline, so a caller
// that sleeps until it has nothing to wake for.
TEST(KeyDecoder, LoneEscapeWaitsForItsTimeout) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 500);
  EXPECT_FALSE(decoder.HasKey());
  ASSERT_EQ(decoder.Deadline(), 500 + KeyDecoder::kEscapeTimeoutMs);
  decoder.Tick(500 + KeyDecoder::kEscapeTimeoutMs - 1);
  EXPECT_FALSE(decoder.HasKey());
  decoder.Tick(500 + KeyDecoder::kEscapeTimeoutMs);
  EXPECT_EQ(decoder.Take(), K(27));
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
}

// State has to survive between calls to Feed: the three pieces join to ESC [ 21 ; 3 ~, which is
// Alt-F10, code 113. The last check makes sure no piece also leaked out as a key of its own.
TEST(KeyDecoder, SequenceSplitAcrossReadsWithinTheTimeout) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[2", 100);
  decoder.Feed("1;3", 120);
  decoder.Feed("~", 150);  // 30 ms after the last byte
  EXPECT_EQ(decoder.Take(), X(113));
  EXPECT_FALSE(decoder.HasKey());
}

// No Tick comes between the two reads, so Feed must settle the expired ESC from its own timestamp
// before it looks at the new byte. Otherwise the two would join into Alt-C.
TEST(KeyDecoder, EscapeFollowedLateIsTwoKeys) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 100);
  decoder.Feed("c", 100 + KeyDecoder::kEscapeTimeoutMs);
  EXPECT_EQ(decoder.Take(), K(27));
  EXPECT_EQ(decoder.Take(), K('c'));
}

// Keys past the cap are dropped and not stored, so 1000 bytes leave exactly kMaxQueuedKeys to
// take. Draining the queue makes room again, which the final b shows.
TEST(KeyDecoder, QueueIsCapped) {
  KeyDecoder decoder;
  decoder.Feed(std::string(1000, 'a'), 0);
  size_t count = 0;
  while (decoder.HasKey()) {
    decoder.Take();
    ++count;
  }
  EXPECT_EQ(count, KeyDecoder::kMaxQueuedKeys);
  decoder.Feed("b", 1);
  EXPECT_EQ(decoder.Take(), K('b'));
}

}  // namespace
}  // namespace brim
