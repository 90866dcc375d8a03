// The console socket's messages: frames, changes, status records, keys and the stream reader's
// caps.

#include "platform/console/console_protocol.h"

#include <gtest/gtest.h>

namespace brim::console {
namespace {

// A screen with the awkward parts of a frame: a blinking colour, a byte above 127, a long run of
// coloured blanks, the very last cell and a hidden cursor. The cursor is placed after the last
// write, since writing moves it.
LocalScreen Sample() {
  LocalScreen screen;
  screen.SetColors(26, 1);  // blinking light green on blue
  screen.Write("Hello \xFE there");
  screen.MoveTo(24, 1);
  screen.SetColors(0, 7);
  screen.Write(std::string(80, ' '));
  screen.MoveTo(25, 80);
  screen.SetColors(31, 4);
  screen.Write("!");
  screen.MoveTo(12, 34);
  screen.ShowCursor(false);
  return screen;
}

TEST(ConsoleProtocol, AFrameCarriesEveryCellAndTheCursor) {
  const LocalScreen sent = Sample();
  const std::string frame = EncodeFrame(sent);
  // A run is three bytes: length, character and colour. The 80 blanks of row 24 thus take three
  // bytes instead of one entry for each cell.
  EXPECT_LT(frame.size(), 200u);  // runs keep a mostly blank screen small
  LocalScreen shown;
  ASSERT_TRUE(DecodeFrame(frame, shown));
  for (int row = 1; row <= LocalScreen::kRows; ++row) {
    for (int col = 1; col <= LocalScreen::kCols; ++col) {
      ASSERT_EQ(shown.At(row, col), sent.At(row, col)) << row << "," << col;
    }
  }
  EXPECT_EQ(shown.Row(), 12);
  EXPECT_EQ(shown.Col(), 34);
  EXPECT_FALSE(shown.CursorVisible());
}

TEST(ConsoleProtocol, AMalformedFrameLeavesTheScreenAlone) {
  const std::string good = EncodeFrame(Sample());
  std::string shortRuns = good;
  // Drops the last run whole, so what is left is well formed but covers too few of the 2000 cells.
  shortRuns.resize(shortRuns.size() - 3);
  std::string zeroRun = good;
  // The row, column and cursor flags take bytes 0 to 2, so byte 3 is the length of the first run.
  zeroRun[3] = '\0';
  // One more cell after a complete screen; the length is given because the pieces are counted
  // bytes, not text.
  std::string tooMany = good + std::string("\x01 \x07", 3);
  const std::string cases[] = {
      "",
      "\x01\x01",
      std::string("\x00\x01\x01", 3) + good.substr(3),  // row 0
      std::string("\x01\x51\x01", 3) + good.substr(3),  // column 81
      std::string("\x01\x01\x02", 3) + good.substr(3),  // unknown flags
      good.substr(0, good.size() - 1),                  // a run cut short
      shortRuns,
      zeroRun,
      tooMany,
  };
  for (const std::string& frame : cases) {
    // Text already on the screen shows whether a refused frame was partly applied: the decoder
    // must reject it before it changes a cell.
    LocalScreen screen;
    screen.Write("kept");
    EXPECT_FALSE(DecodeFrame(frame, screen)) << frame.size();
    EXPECT_EQ(screen.RowText(1).substr(0, 4), "kept");
  }
}

// Repeats a piece that may hold zero bytes, which a std::string carries like any other.
std::string Times(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Every cell of b that differs from a, and the cursor, come across; a screen showing a then
// shows b.
void ExpectChangesCarry(const LocalScreen& a, const LocalScreen& b) {
  // Changes mean something only on top of the screen they were made against, so a full frame of a
  // goes first.
  LocalScreen shown;
  ASSERT_TRUE(DecodeFrame(EncodeFrame(a), shown));
  ASSERT_TRUE(DecodeChanges(EncodeChanges(Snapshot(a), Snapshot(b)), shown));
  EXPECT_EQ(Snapshot(shown), Snapshot(b));
}

TEST(ConsoleProtocol, ChangesCarryWhatDiffersAndNothingElse) {
  const LocalScreen before = Sample();
  LocalScreen tick = before;  // the status bar's seconds
  tick.MoveTo(24, 79);
  tick.Write("7");
  tick.MoveTo(25, 80);
  tick.Write("9");
  // Puts the cursor back where it was, so that just the two written cells differ.
  tick.MoveTo(12, 34);
  const std::string small = EncodeChanges(Snapshot(before), Snapshot(tick));
  // Three bytes for the cursor, then up to three for a skip and three for a run at each changed
  // cell: 15 at most. Two equal screens leave the three cursor bytes alone.
  EXPECT_LE(small.size(), 3u + 2 * 6) << "a skip and a run for each changed cell";
  EXPECT_EQ(EncodeChanges(Snapshot(before), Snapshot(before)).size(), 3u);

  LocalScreen corners = before, moved = before, everything = before, colours = before;
  corners.MoveTo(1, 1);
  corners.Write("x");
  corners.MoveTo(25, 80);
  corners.Write("y");
  // No cell changes here, only the cursor's place and visibility, which must come across without
  // any run.
  moved.MoveTo(3, 3);
  moved.ShowCursor(true);
  everything.SetColors(14, 2);
  everything.ClearAll();
  colours.MoveTo(1, 1);
  colours.SetColors(9, 1);
  colours.Write("Hello");  // the same letters in another colour
  for (const LocalScreen* after : {&tick, &corners, &moved, &everything, &colours}) {
    ExpectChangesCarry(before, *after);
  }
}

TEST(ConsoleProtocol, MalformedChangesLeaveTheScreenAlone) {
  // A valid cursor part, so the cases built on it fail for what follows. A zero byte opens a skip
  // with a two-byte length, high byte first: 07 D0 is 2000, which leaves no cell for the run after
  // it.
  const std::string cursor("\x01\x01\x01", 3);
  const std::string cases[] = {
      "",
      std::string("\x00\x01\x01", 3),                         // row 0
      cursor + std::string("\x00\x00\x00", 3),                // a skip of nothing
      cursor + std::string("\x00\x07\xD0", 3) + "\x01x\x07",  // a run past the 2000 cells
      cursor + Times(std::string("\xFF\x20\x07", 3), 8),      // 2040 cells
      cursor + "\x01x",                                       // a run cut short
  };
  for (const std::string& changes : cases) {
    LocalScreen screen;
    screen.Write("kept");
    EXPECT_FALSE(DecodeChanges(changes, screen)) << changes.size();
    EXPECT_EQ(screen.RowText(1).substr(0, 4), "kept");
  }
}

TEST(ConsoleProtocol, AStatusRecordRoundTripsAndATruncatedOneIsRefused) {
  // One record with large values and one with empty texts and -1; both must come back unchanged.
  ConsoleStatus status{12, "JOHN SMITH", "telnet", "save menu", 287, 4194304, "2001:db8::7"};
  const std::string payload = EncodeStatus(status);
  EXPECT_EQ(DecodeStatus(payload), status);
  ConsoleStatus unknown{1, "", "LOCAL", "starting", -1, 1, ""};
  EXPECT_EQ(DecodeStatus(EncodeStatus(unknown)), unknown);
  // Tries every shorter length, so a cut inside a number, a text or between two fields is refused
  // alike.
  for (size_t cut = 0; cut < payload.size(); ++cut) {
    EXPECT_FALSE(DecodeStatus(payload.substr(0, cut))) << cut;
  }
  // A name longer than the cap is cut, never refused.
  ConsoleStatus longName{1, std::string(200, 'A'), "stdio", "board", 5, 9, "127.0.0.1"};
  EXPECT_EQ(DecodeStatus(EncodeStatus(longName))->caller, std::string(kMostText, 'A'));
}

TEST(ConsoleProtocol, OnlyTheTwoShapesOfAKeyAreKeys) {
  // A key is one byte that is not zero, or a zero byte followed by a scan code. A lone zero is
  // therefore an unfinished extended key, and two ordinary characters are not a key.
  EXPECT_EQ(DecodeKey("N"), Key("N"));
  EXPECT_EQ(DecodeKey(ExtendedKey(scan::kF10)), ExtendedKey(scan::kF10));
  for (const std::string& bad : {std::string(), std::string(1, '\0'), std::string("ab"),
                                 std::string("\0ab", 3), std::string("\x01\x44", 2)}) {
    EXPECT_FALSE(DecodeKey(bad)) << bad.size();
  }
}

TEST(ConsoleProtocol, HelloKeepsItsVersionFirstForEveryVersion) {
  // The version is the first two bytes, high byte first, so a side can read it even when it does
  // not know the rest of the layout. One byte is too short to hold it.
  EXPECT_EQ(DecodeHello(EncodeHello({kVersion, 7}))->value, 7);
  // A hello of another version may say less or more after its version.
  EXPECT_EQ(DecodeHello(std::string("\x00\x09", 2))->version, 9);
  EXPECT_EQ(DecodeHello(std::string("\x00\x09\x00\x01\x55", 5))->version, 9);
  EXPECT_FALSE(DecodeHello("\x01"));
}

TEST(ConsoleProtocol, TheReaderSplitsAStreamAndBreaksOnALengthOverItsCap) {
  std::string stream;
  Append(stream, kKey, "Y");
  Append(stream, 'Q', "from a newer side");
  Append(stream, kKey, ExtendedKey(scan::kAltC));
  Reader reader(64);
  std::vector<Message> got;
  // Feeding single bytes splits each message at every possible place, and Next must give nothing
  // until a message is complete.
  for (char byte : stream) {
    reader.Feed(std::string_view(&byte, 1));
    while (auto message = reader.Next()) got.push_back(*message);
  }
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].payload, "Y");
  // An unknown type is handed on like the others, so the messages after it still arrive.
  EXPECT_EQ(got[1].type, 'Q');
  EXPECT_EQ(got[2].payload, ExtendedKey(scan::kAltC));
  EXPECT_EQ(reader.Held(), 0u);

  std::string flood;
  // One byte over the reader's cap of 64.
  Append(flood, kKey, std::string(65, 'x'));
  reader.Feed(flood);
  EXPECT_FALSE(reader.Next());
  EXPECT_TRUE(reader.Broken());
  // A broken reader stays broken: after a bad length there is no telling where the next message
  // starts, so even good bytes yield nothing.
  reader.Feed(stream);
  EXPECT_FALSE(reader.Next());
}

}  // namespace
}  // namespace brim::console
