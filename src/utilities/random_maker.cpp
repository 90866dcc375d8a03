// The maker of "unknown user" AutoMessages: a random poster and a random tagline, dated today.

#include <cassert>
#include <cstdio>

#include "shared/cp437.h"
#include "shared/dates.h"
#include "shared/text.h"
#include "utilities/maker_lists.h"
#include "utilities/store_edits.h"
#include "utilities/utilities.h"

namespace brim {

namespace {

// One run of items in the maker's data. The reader only moves forward, so a count that differs
// from the data would shift the start of each later list.
struct MakerList {
  const char* label;
  int count;
  int step;  // the progress display moves on every this many items
};

// Kept in the order of the data. The index here is also the index in the result of LoadMakerLists,
// which RandomMaker unpacks as first names, last names and taglines.
constexpr std::array<MakerList, 3> kMakerLists{{
    {"Reading Fake First Name Data List...", kFirstNameCount, 4},
    {"Reading Fake Last Name Data List....", kLastNameCount, 6},
    {"Reading Fake AutoPost Data List.....", kTaglineCount, 9},
}};

// Pads the item number and the percentage so that each text covers the one before: item 9 of 286
// gives "  9 of 286 [  3.1%]".
std::string Progress(int item, int count) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%3d of %d [%5.1f%%]", item, count, item * 100.0 / count);
  return buffer;
}

}  // namespace

std::array<std::vector<std::string>, 3> Utilities::LoadMakerLists() {
  LocalScreen& screen = Screen();
  MakerDataReader reader(MakerDataLines());
  // The month names come first and are read past, as the reader cannot jump ahead.
  for (int i = 0; i < kMakerMonthItems; ++i) reader.Next();
  std::array<std::vector<std::string>, 3> lists;
  for (size_t n = 0; n < kMakerLists.size(); ++n) {
    const MakerList& list = kMakerLists[n];
    ShowNote(list.label);
    const int col = screen.Col();
    int next = 9;
    for (int item = 1; item <= list.count; ++item) {
      std::optional<std::string> text = reader.Next();
      assert(text);
      // With asserts compiled out, data that runs short yields empty strings, so each list still
      // has its full count and the picks made from that count stay in range.
      lists[n].push_back(text.value_or(""));
      // The first list shows items 9, 13, 17 and so on. The last item is shown too, so the display
      // ends on 100% even when the step misses it.
      if (item == next || item == list.count) {
        next += list.step;
        screen.MoveToColumn(col);
        screen.Write(Progress(item, list.count));
      }
    }
  }
  WaitSeconds(0.5);
  return lists;
}

// Returns a number counted from 1 that differs from the current one, drawing again on a repeat. A
// current of 0 rules nothing out; a size of 1 could loop forever.
int Utilities::PickOther(int size, int current) {
  assert(size > 1);
  for (;;) {
    const int pick = static_cast<int>(Rnd() * size) + 1;
    if (pick != current) return pick;
  }
}

// Each round of the outer loop makes one message on a fresh screen. Accepting saves it and starts
// the next round, and Q leaves.
UtilStep Utilities::RandomMaker() {
  LocalScreen& screen = Screen();
  const auto lists = LoadMakerLists();
  const auto& [firstNames, lastNames, taglines] = lists;
  for (;;) {
    screen.SetColors(15, 0);
    screen.Clear();
    DrawRule();
    Put(13, "[Unknown User Autopost]");
    screen.NewLine();
    screen.NewLine();
    Put(7, "This feature is to create a random autopost so you system operators");
    screen.NewLine();
    Put(7, "don't have to think of something creative to write.");
    screen.NewLine();
    DrawRule();
    const int top = screen.Row();
    bool keyLineDrawn = false;
    // 0 means nothing is picked yet. Picks count from 1, hence the "- 1" wherever a list is
    // indexed.
    int first = 0, last = 0, tagline = 0;
    char answer = 0;
    bool firstTurn = true;
    while (answer != 'A' && answer != 'Q') {
      screen.MoveTo(top, 1);
      bool nameChanged = false, messageChanged = false;
      if (firstTurn || answer == 'F') {
        first = PickOther(kFirstNameCount, first);
        nameChanged = true;
      }
      if (firstTurn || answer == 'L') {
        last = PickOther(kLastNameCount, last);
        nameChanged = true;
      }
      if (firstTurn || answer == 'M') {
        tagline = PickOther(kTaglineCount, tagline);
        messageChanged = true;
      }
      firstTurn = false;
      if (nameChanged) {
        screen.SetBackground(0);
        Put(15, "Posted By");
        Put(7, ": ");
        Put(14, firstNames[first - 1] + " " + lastNames[last - 1]);
        Put(15, " on ");
        screen.SetForeground(10);
        ShowDate("", DateStyle::Long);
      } else {
        // The date ends the poster's line when that is drawn, so an unchanged one is stepped over
        // to keep the tagline on its row.
        screen.MoveTo(screen.Row() + 1, 1);
      }
      if (messageChanged) {
        Put(11, taglines[tagline - 1]);
        // Blanks through column 80 wipe what a longer tagline left behind.
        screen.Write(std::string(static_cast<size_t>(81 - screen.Col()), ' '));
        screen.NewLine();
      } else {
        screen.MoveTo(screen.Row() + 1, 1);
      }
      if (!keyLineDrawn) {
        DrawRule();
        MenuKey("A", "ccept  ");
        MenuKey("F", "irst Name  ");
        MenuKey("L", "ast Name  Auto");
        MenuKey("M", "essage  ");
        MenuKey("Q", "uit");
        screen.NewLine();
        DrawRule();
        keyLineDrawn = true;
      } else {
        // Steps over the rule, the key line and the second rule, which are drawn once per round.
        screen.MoveTo(screen.Row() + 3, 1);
      }
      // The default "Q" keeps the answer from being empty, so taking its first character is valid.
      // A letter outside the menu changes nothing and the prompt comes back.
      answer = Upper(LineInput(1, "Randomizing AutoMessage Maker (A/F/L/M/[Q])", "Q"))[0];
    }
    DrawRule();
    screen.ShowCursor(false);
    if (answer == 'Q') break;
    ShowNote("Saving AutoMessage.");
    const std::string record = firstNames[first - 1] + " " + lastNames[last - 1] + "~" +
                               FileDate(Now().date) + "~" + taglines[tagline - 1];
    // The record is built before the tries, so a repeated try looks for exactly the line an
    // earlier one may have stored.
    ThroughOutage([&](bool again) { AppendStoreLine(dir_, record, again); });
    WaitSeconds(0.3);
  }
  Put(12, std::string(1, cp437::kSquareMark));
  Put(15, " Aborted AutoMessage.");
  screen.NewLine();
  WaitSeconds(0.3);
  return UtilStep::ReturnToBoard;
}

}  // namespace brim
