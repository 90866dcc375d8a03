// The bytes the caller receives from the output layer, exactly.

#include <gtest/gtest.h>

#include "shared/cp437.h"
#include "support/door_probe.h"

namespace brim::test {
namespace {

// The line character as a string, so it can be joined with the colour sequences below.
const std::string kLine(1, cp437::kLightHorizontal);

// The colours are set one after the other on one door, and bytes is everything sent for them
// together.
struct ColorCase {
  std::vector<int> colors;
  std::string bytes;
};

// Colours count in PC order: 8 adds brightness and 16 adds blinking, so 26 is 16 + 8 + 2 and gives
// 5;1;32. The hue is renumbered, as PC red is 4 and ANSI red is 31. In the last row 28 blinks, so
// 26 must start with a 0 to reset it before it turns blinking on again.
TEST(Output, SetColorSequences) {
  const ColorCase cases[] = {
      {{7}, "\x1b[0;37m"},
      {{15}, "\x1b[1;37m"},
      {{14}, "\x1b[1;33m"},
      {{10}, "\x1b[1;32m"},
      {{26}, "\x1b[5;1;32m"},
      {{31}, "\x1b[5;1;37m"},
      {{26, 15}, "\x1b[5;1;32m\x1b[0;1;37m"},  // a reset follows a blinking colour
      {{26, 7}, "\x1b[5;1;32m\x1b[0;37m"},
      {{15, 15}, "\x1b[1;37m\x1b[1;37m"},  // repeats are sent again
      {{28, 26, 0}, "\x1b[5;1;31m\x1b[0;5;1;32m\x1b[0;30m"},
  };
  for (const auto& c : cases) {
    // A new door for each row, because the bytes for a colour depend on the one sent before it.
    RemoteDoor r;
    for (int color : c.colors) r.probe.SetColor(color);
    EXPECT_EQ(r.Take(), c.bytes) << "colours starting " << c.colors[0];
  }
}

// The flag is set to true beforehand, so finding it false proves that SetColor cleared it even
// though nothing was sent. The local screen still takes the colour.
TEST(Output, SetColorWithoutRemoteOutputClearsTheReset) {
  RemoteDoor r;
  r.probe.term().RemoteOutput = false;
  r.probe.term().resetSent = true;
  r.probe.SetColor(12);
  EXPECT_EQ(r.Take(), "");
  EXPECT_FALSE(r.probe.term().resetSent);
  EXPECT_EQ(r.platform.screen.Foreground(), 12);
}

// Just colour 1 gives the blue 44; the other values tried, 0, 4 and 7, give the black 40.
TEST(Output, SetBackgroundIsBlueOrBlack) {
  RemoteDoor r;
  for (int color : {1, 0, 4, 7}) r.probe.SetBackground(color);
  EXPECT_EQ(r.Take(), "\x1b[44m\x1b[40m\x1b[40m\x1b[40m");
  EXPECT_EQ(r.platform.screen.Background(), 7);  // the local screen keeps the colour given
}

// Without graphics the calls are dropped on the local side too: its colours stay 7 on 0 and its
// cursor stays on row 5. DrawLine still works, but with 76 plain hyphens and no colour sequences.
TEST(Output, NoAnsiSendsNoColoursAndDoesNotMoveTheCursor) {
  RemoteDoor r;
  r.probe.caller().GraphicsMode = "0";
  r.platform.screen.MoveTo(5, 5);
  r.probe.SetColor(14);
  r.probe.SetBackground(1);
  r.probe.term().cursorRow = 10;
  r.probe.PlaceCursor();
  EXPECT_EQ(r.Take(), "");
  EXPECT_EQ(r.platform.screen.Foreground(), 7);
  EXPECT_EQ(r.platform.screen.Background(), 0);
  EXPECT_EQ(r.platform.screen.Row(), 5);
  r.probe.DrawLine();
  EXPECT_EQ(r.Take(), std::string(76, '-') + "\r\n");
}

// The hidden cursor is applied to the local screen only; the caller gets the position and nothing
// about visibility.
TEST(Output, PlaceCursorSendsRowAndColumn) {
  RemoteDoor r;
  r.probe.term().cursorRow = 10;
  r.probe.term().cursorCol = 1;
  r.probe.term().cursorVisible = false;
  r.probe.PlaceCursor();
  EXPECT_EQ(r.Take(), "\x1b[10;1H");
  EXPECT_EQ(r.platform.screen.Row(), 10);
  EXPECT_FALSE(r.platform.screen.CursorVisible());
}

// Only mode "1" passes on the sequence given; the other modes, an empty one included, get a form
// feed.
TEST(Output, ClearScreenByGraphicsMode) {
  const struct {
    const char* mode;
    const char* bytes;
  } cases[] = {{"1", "\x1b[2J"}, {"2", "\f"}, {"0", "\f"}, {"", "\f"}};
  for (const auto& c : cases) {
    RemoteDoor r;
    r.probe.caller().GraphicsMode = c.mode;
    r.probe.term().RemoteOutput = false;  // the clear goes straight to the link
    r.probe.ClearScreen("\x1b[2J");
    EXPECT_EQ(r.Take(), c.bytes) << "mode " << c.mode;
  }
}

// SendLine continues on the row where SendText stopped, and its line end moves the local cursor
// down to row 2.
TEST(Output, TextGoesToTheCallerFirstThenLocally) {
  RemoteDoor r;
  r.probe.SendText("Hi");
  r.probe.SendLine(" there");
  EXPECT_EQ(r.Take(), "Hi there\r\n");
  EXPECT_EQ(r.platform.screen.RowText(1).substr(0, 8), "Hi there");
  EXPECT_EQ(r.platform.screen.Row(), 2);
}

// The blanks run from the cursor's column through 76, so column 70 needs 77 - 70 = 7 of them. From
// column 76 on nothing is sent, not even the line end.
TEST(Output, ClearToLineEndReachesColumn76) {
  const struct {
    int column;
    std::string bytes;
  } cases[] = {
      {1, std::string(76, ' ') + "\r\n"}, {70, std::string(7, ' ') + "\r\n"}, {76, ""}, {80, ""}};
  for (const auto& c : cases) {
    RemoteDoor r;
    r.platform.screen.MoveTo(3, c.column);
    r.probe.ClearToLineEnd();
    EXPECT_EQ(r.Take(), c.bytes) << "column " << c.column;
  }
}

// Splits what the caller got into its colour sequences and its line characters.
struct LineParts {
  std::vector<std::string> sequences;
  int lineChars = 0;
};
// Relies on a sequence ending in m or H, the final letters of colours and cursor moves; the search
// for them is what finds its length. Bytes that are neither a sequence nor the line character are
// skipped.
LineParts Parse(const std::string& bytes) {
  LineParts parts;
  for (size_t i = 0; i < bytes.size();) {
    if (bytes[i] == '\x1b') {
      size_t end = bytes.find_first_of("mH", i);
      parts.sequences.push_back(bytes.substr(i, end - i + 1));
      i = end + 1;
    } else {
      if (bytes[i] == cp437::kLightHorizontal) ++parts.lineChars;
      ++i;
    }
  }
  return parts;
}

// The line is drawn in colour 9, and colour 15 is set again after the line end for the text that
// follows.
TEST(Output, DrawLineDetailZeroIsOneColour) {
  RemoteDoor r;
  r.probe.caller().DetailLevel = "0";
  r.probe.DrawLine();
  std::string line(76, cp437::kLightHorizontal);
  EXPECT_EQ(r.Take(), "\x1b[1;34m" + line + "\r\n\x1b[1;37m");
}

// Three coloured characters, a middle of 70 and three more make the 76 columns. The right end
// mirrors the left: 15, 11, 9 and then 9, 11, 15.
TEST(Output, DrawLineDetailOneHasSixColoursAndOnePiece) {
  RemoteDoor r;
  r.probe.caller().DetailLevel = "1";
  r.probe.DrawLine();
  const std::string c15 = "\x1b[1;37m", c11 = "\x1b[1;36m", c9 = "\x1b[1;34m";
  EXPECT_EQ(r.Take(), "\x1b[40m" + c15 + kLine + c11 + kLine + c9 + kLine +
                          std::string(70, cp437::kLightHorizontal) + c9 + kLine + c11 + kLine +
                          c15 + kLine + "\r\n");
}

// The middle is random, so the structure is checked instead of the bytes.
TEST(Output, DrawLineRandomMiddleSendsAColourOnlyWhereItChanges) {
  for (const char* detail : {"2", "3"}) {
    RemoteDoor r;
    r.probe.caller().DetailLevel = detail;
    r.probe.DrawLine();
    std::string bytes = r.Take();
    LineParts parts = Parse(bytes);
    EXPECT_EQ(parts.lineChars, 76) << "detail " << detail;
    // The background, three left ends, the prefix and three right ends make at least 8 sequences.
    // This must hold before the fixed positions below are read. Position 5 is the first middle
    // colour, so the comparison starts at 6, and it stops short of the last three, which belong to
    // the right end.
    ASSERT_GE(parts.sequences.size(), 8u);
    EXPECT_EQ(parts.sequences[0], "\x1b[40m");
    EXPECT_EQ(parts.sequences[4], "\x1b[0;34m");  // the middle's prefix, after the left end
    // Inside the middle every colour sequence is a change, so no two in a row are equal.
    for (size_t i = 6; i + 3 < parts.sequences.size(); ++i) {
      EXPECT_NE(parts.sequences[i], parts.sequences[i - 1]) << "detail " << detail;
    }
  }
}

TEST(Output, DrawLineWithEqualMixesSetsTheMiddleColourOnce) {
  RemoteDoor r;
  r.probe.caller().DetailLevel = "3";
  // With the last two entries both 9, the random choice has nothing to vary, so no change of
  // colour is sent inside the middle.
  r.probe.settings().LineColors = {0, 15, 11, 9, 9};
  r.probe.DrawLine();
  LineParts parts = Parse(r.Take());
  // Background, three ends, the prefix, one middle colour, three ends.
  EXPECT_EQ(parts.sequences.size(), 9u);
}

// Equal last two colours take level 3 down to 1, and equal second and third colours take 1 down to
// 0. With both pairs equal, 3 ends at 0. Level 2 stays even then, and 3 stays when neither pair is
// equal.
TEST(Output, QuickLineRuleLowersTheDetail) {
  const struct {
    std::array<double, 5> colors;
    const char* from;
    const char* to;
  } cases[] = {
      {{0, 15, 15, 9, 9}, "3", "0"}, {{0, 15, 11, 9, 9}, "3", "1"}, {{0, 15, 15, 9, 1}, "1", "0"},
      {{0, 15, 15, 9, 9}, "2", "2"}, {{0, 15, 11, 9, 1}, "3", "3"},
  };
  for (const auto& c : cases) {
    RemoteDoor r;
    r.probe.settings().LineColors = c.colors;
    r.probe.caller().DetailLevel = c.from;
    r.probe.ApplyQuickLineRule();
    EXPECT_EQ(r.probe.caller().DetailLevel, c.to) << "from " << c.from;
  }
}

// A whole-second delay ends on a local key and leaves it for the next read; a fractional one
// ends 0.01 s early, or on a local key, which it takes. A caller's byte ends neither.
TEST(Output, DelayEndsOnALocalKey) {
  // Key times count from the start of the delay. The 0.5 s rows last 490 ms without a key, which
  // is 500 less the 10 ms.
  const struct {
    double seconds;
    MonoMs keyAt;  // -1: no key
    bool callerByte;
    MonoMs lasts;
    bool keyLeft;
  } cases[] = {
      {1, -1, false, 1000, false},  {1, 300, false, 300, true},    {1, -1, true, 1000, false},
      {0.5, -1, false, 490, false}, {0.5, 200, false, 200, false}, {0.5, -1, true, 490, false},
  };
  for (const auto& c : cases) {
    RemoteDoor r;
    const MonoMs start = r.platform.Now();
    if (c.keyAt >= 0) r.platform.KeyAt(start + c.keyAt, "x");
    // The caller's byte comes in at 100 ms, well inside either delay, and must still be waiting on
    // the link afterwards.
    if (c.callerByte) r.platform.CallerAt(start + 100, "y");
    r.probe.Delay(c.seconds);
    EXPECT_EQ(r.platform.Now() - start, c.lasts) << c.seconds << " s, key at " << c.keyAt;
    EXPECT_EQ(r.platform.keyboard.KeyWaiting(), c.keyLeft) << c.seconds << " s";
    EXPECT_EQ(r.platform.link.DataWaiting(), c.callerByte) << c.seconds << " s";
  }
}

// Zeros are sent as the letter O, as in O5 and 2OOO. The long style is the exception for the day:
// it drops a leading zero and keeps the digit in "October 10". Only the long style ends the line.
TEST(Output, ShowPostDateStyles) {
  const struct {
    const char* date;
    bool longStyle;
    const char* bytes;
  } cases[] = {
      {"01-05-1996", false, "Jan.O5.1996"},
      {"01-05-1996", true, "January 5, 1996\r\n"},
      {"10-10-2000", true, "October 10, 2OOO\r\n"},
      {"10-10-2000", false, "Oct.1O.2OOO"},
      {"", false, "Jan.O5.1996"},  // today, on the test platform's calendar
  };
  for (const auto& c : cases) {
    RemoteDoor r;
    r.probe.ShowPostDate(c.date, c.longStyle);
    EXPECT_EQ(r.Take(), c.bytes) << c.date;
  }
}

}  // namespace
}  // namespace brim::test
