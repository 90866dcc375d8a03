// Adding, editing, deleting and mass killing AutoMessages from the utilities' menu. Each run
// ends by the menu's own time-out after the action, unless the case types its "Q".

#include <gtest/gtest.h>

#include <optional>

#include "shared/files.h"
#include "shared/store.h"
#include "support/util_scenario.h"

namespace brim::test {
namespace {

using Steps = std::vector<std::pair<std::string, std::string>>;

// The store of four records that most cases start from.
const std::string kFour = StoreLines(0, 3);

// One menu action on a given store. after is the store once the menu has been drawn again, so it
// includes what that listing purges or cuts.
struct Case {
  const char* name;
  std::string store;
  Steps steps;
  std::optional<std::string> after;  // the store at the end; nullopt: no file
  std::string shown = "";            // a text the run shows at some point
  // A door on another node saves kDoorPost while the screen shows this text.
  const char* doorPostsAt = nullptr;
};

// Its date is valid on the fake clock, so the listing after the action keeps it. If it is missing
// at the end, the action itself lost it.
const std::string kDoorPost = "Door Caller~01-05-1996~posted meanwhile\r\n";

// No state is shared between the cases; the store, the script and the watches are made anew in the
// test body.
class Maintenance : public ::testing::TestWithParam<Case> {};

// The watches are set before Run because the texts they wait for may be on the screen for a short
// time only. The script stops after the action, and the time-out of the main menu then ends the
// run with its exit line.
TEST_P(Maintenance, ChangesTheStore) {
  const Case& c = GetParam();
  UtilScenario s;
  s.Write(kStoreFileName, c.store);
  s.Script(c.steps);
  bool seen = c.shown.empty();
  if (!seen) s.platform.Watch(c.shown, [&](FakePlatform&) { seen = true; });
  if (c.doorPostsAt) {
    // The post is appended straight to the file while the program waits for an answer, as another
    // process would do. The program listed the records before that, so whatever it writes next has
    // to start from the file as it is now and not from what it read earlier.
    s.platform.Watch(c.doorPostsAt, [&](FakePlatform&) {
      AppendToFile(s.dir.Path() / kStoreFileName, kDoorPost);
    });
  }
  EXPECT_EQ(s.Run(), 0);
  EXPECT_TRUE(s.platform.ScreenShows("Exiting Brimquill Utilities"));
  EXPECT_TRUE(seen) << c.shown;
  if (c.after) {
    EXPECT_EQ(s.Read(kStoreFileName), *c.after);
  } else {
    EXPECT_FALSE(s.Exists(kStoreFileName));
  }
}

// Three Enters take the defaults, which come from the fake clock, so a record made this way is
// dated 01-05-1996.
const Steps kDefaultDate{{"Month (01-12)", "\r"}, {"Day (01-31)", "\r"}, {"Year (", "\r"}};

// The first list is taken by value and extended, so shared constants such as kDefaultDate stay
// unchanged and calls can be nested.
Steps Join(Steps a, const Steps& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Numbers on the screen and lines in the file can differ. In DeleteAfterAPurge the listing drops
// "garbage" but keeps the numbers 0, 2 and 3, so choosing 2 must remove the second line, P2, and
// leave P0 and P3. The last four cases pin what a change may touch. An added record lands after
// the door's post, an edit replaces P1 in its place with the post still at the end, and a mass
// kill removes the four listed records, not the file, so the post alone is left.
INSTANTIATE_TEST_SUITE_P(
    Actions, Maintenance,
    ::testing::Values(
        Case{"DeleteOfADigitNoRecordBearsChangesNothing",
             kFour,
             {{"Your Choice", "D"}, {"Which AutoMessage (0/1/2/3/[Q]) _", "7"}, {"sure?", "Y"}},
             kFour},
        Case{"DeleteRemovesTheChosenRecord",
             kFour,
             {{"Your Choice", "D"}, {"Which AutoMessage", "2"}, {"sure?", "y"}},
             StoreLines(0, 1) + StoreLines(3, 3)},
        // The listing purged line 1 first, so record 2 is the file's second line by then.
        Case{"DeleteAfterAPurgeRemovesTheRightLine",
             StoreLines(0, 0) + "garbage\r\n" + StoreLines(2, 3),
             {{"Your Choice", "D"}, {"Which AutoMessage (0/2/3/[Q]) _", "2"}, {"sure?", "Y"}},
             StoreLines(0, 0) + StoreLines(3, 3)},
        Case{"DeleteAnsweredOtherThanYKeepsTheStore",
             kFour,
             {{"Your Choice", "D"}, {"Which AutoMessage", "1"}, {"sure?", "x"}},
             kFour},
        Case{"DeleteEscapeGoesBackLikeQ",
             kFour,
             {{"Your Choice", "D"}, {"Which AutoMessage", "\x1b"}},
             kFour},
        Case{"EditReplacesTheRecordInItsPlace", kFour,
             Join({{"Your Choice", "E"},
                   // 7 bears no record, so it is passed over and 2 is taken.
                   {"Which AutoMessage", "72"},
                   {"User's Name", "Ed\r"}},
                  Join(kDefaultDate, {{"Message to be displayed:", "Edited\r"}})),
             StoreLines(0, 1) + "Ed~01-05-1996~Edited\r\n" + StoreLines(3, 3)},
        Case{"EditWithAnEmptyMessageIsAborted", kFour,
             Join({{"Your Choice", "E"}, {"Which AutoMessage", "2"}, {"User's Name", "Ed\r"}},
                  Join(kDefaultDate, {{"Message to be displayed:", "\r"}})),
             kFour, "Aborted."},
        Case{"MassKillAnsweredNKeepsTheStore",
             kFour,
             {{"Your Choice", "M"}, {"AutoPosts!? Are you sure? (Y/[N]) _", "n"}},
             kFour},
        Case{"MassKillAnsweredYRemovesTheStore",
             kFour,
             {{"Your Choice", "M"}, {"AutoPosts!? Are you sure?", "y"}},
             std::nullopt},
        // A post a door saves while the sysop is at a prompt survives the change.
        Case{"AddKeepsAPostSavedMeanwhile", kFour,
             Join({{"Your Choice", "A"}, {"User's Name", "Al\r"}},
                  Join(kDefaultDate, {{"Message to be displayed:", "Mine\r"}})),
             kFour + kDoorPost + "Al~01-05-1996~Mine\r\n", "", "Message to be displayed:"},
        Case{"EditKeepsAPostSavedMeanwhile", kFour,
             Join({{"Your Choice", "E"}, {"Which AutoMessage", "1"}, {"User's Name", "Ed\r"}},
                  Join(kDefaultDate, {{"Message to be displayed:", "Edited\r"}})),
             StoreLines(0, 0) + "Ed~01-05-1996~Edited\r\n" + StoreLines(2, 3) + kDoorPost, "",
             "Message to be displayed:"},
        Case{"DeleteKeepsAPostSavedMeanwhile",
             kFour,
             {{"Your Choice", "D"}, {"Which AutoMessage", "0"}, {"sure?", "Y"}},
             StoreLines(1, 3) + kDoorPost,
             "",
             "sure?"},
        Case{"MassKillKeepsAPostSavedMeanwhile",
             kFour,
             {{"Your Choice", "M"}, {"sure?", "Y"}},
             kDoorPost,
             "",
             "sure?"}),
    [](const auto& info) { return std::string(info.param.name); });

// The limit is applied by the listing, not by the add. The store first holds ten records, P1 to P9
// and Zed; the listing that follows drops P1, and Zed becomes number 8.
TEST(Add, WithNineListedTheOldestGoesAtTheNextListing) {
  UtilScenario s;
  s.Write(kStoreFileName, StoreLines(1, 9));
  s.Script(Join({{"Your Choice", "A"}, {"User's Name [Default: UNKNOWN]", "Zed\r"}},
                Join(kDefaultDate, {{"Message to be displayed:", "Newest\r"}})));
  std::string whileSaving;
  // The file is read while the saving message is up: the record is already written by then, and
  // the next listing has not yet cut the store. After the run this state could no longer be seen.
  s.platform.Watch("Saving AutoMessage.",
                   [&](FakePlatform&) { whileSaving = s.Read(kStoreFileName); });
  s.Run();
  const std::string added = "Zed~01-05-1996~Newest\r\n";
  EXPECT_EQ(whileSaving, StoreLines(1, 9) + added);
  // The same store after the listing: one record fewer at the top, the new one still last.
  EXPECT_EQ(s.Read(kStoreFileName), StoreLines(2, 9) + added);
  EXPECT_NE(s.RowShowing(Glyphs("8 ! Zed       !  1.O5.96 ! Newest")), 0);
}

// One add with its answers to the date prompts. stored is the record without its line ending, and
// the test supplies the name and the message.
struct DateCase {
  const char* name;
  Steps date;          // the answers to the month, day and year prompts
  std::string stored;  // the record the add writes
  bool listed;         // whether the listing after the add keeps it
};

// The cases share the one-record store and the message "hi", so a difference in the result comes
// from the date answers.
class AddDates : public ::testing::TestWithParam<DateCase> {};

// Checks the store twice, because the listing after an add purges dates it doesn't accept. The
// first look shows what the add wrote, the second whether that record outlives the listing.
TEST_P(AddDates, StoresTheDateAskingAgainUntilItIsInRange) {
  const DateCase& c = GetParam();
  UtilScenario s;
  s.Write(kStoreFileName, StoreLines(0, 0));
  // The Enter at the name prompt takes its default, which is why the stored records begin with
  // UNKNOWN. A refused answer must bring the same prompt back, since the next step waits for its
  // text.
  s.Script(Join(Join({{"Your Choice", "A"}, {"User's Name", "\r"}}, c.date),
                {{"Message to be displayed:", "hi\r"}}));
  std::string whileSaving;
  s.platform.Watch("Saving AutoMessage.",
                   [&](FakePlatform&) { whileSaving = s.Read(kStoreFileName); });
  s.Run();
  EXPECT_EQ(whileSaving, StoreLines(0, 0) + c.stored + "\r\n");
  // With listed false the first record alone would remain.
  EXPECT_EQ(s.Read(kStoreFileName), StoreLines(0, 0) + (c.listed ? c.stored + "\r\n" : ""));
}

// A single digit needs Enter and is padded, so "7\r" is stored as 07; two digits, or four for the
// year, complete the field without it. The day is checked against 31 whatever the month, so
// 02-31-1995 is stored and also stays in the listing. The year must be 1995 or 1996 in full:
// "96\r" is refused rather than read as 1996.
INSTANTIATE_TEST_SUITE_P(
    Answers, AddDates,
    ::testing::Values(DateCase{"OneDigitMonthGetsAZero",
                               {{"Month (01-12) [Default: 1]", "7\r"},
                                {"Day (01-31) [Default: 5]", "\r"},
                                {"Year (1995-1996) [Default: 1996]", "\r"}},
                               "UNKNOWN~07-05-1996~hi",
                               true},
                      DateCase{"MonthsOutOfRangeAreAskedAgainAndAnyMonthTakes31",
                               {{"Month (01-12)", "13"},
                                {"Month (01-12)", "0\r"},
                                {"Month (01-12)", "02"},
                                {"Day (01-31)", "32"},
                                {"Day (01-31)", "31"},
                                {"Year (", "1995"}},
                               "UNKNOWN~02-31-1995~hi",
                               true},
                      // Two years back is asked again too: the listing would drop it.
                      DateCase{"YearsOutOfRangeAreAskedAgain",
                               {{"Month (01-12)", "\r"},
                                {"Day (01-31)", "3\r"},
                                {"Year (", "96\r"},
                                {"Year (", "1994"},
                                {"Year (", "1997"},
                                {"Year (", "1995"}},
                               "UNKNOWN~01-03-1995~hi",
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

// The pair is the menu key and the message that refuses it.
class Refusals : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

// No store is written, so nothing is listed. The letters E, D and M stay in the menu's prompt all
// the same, and pressing one gives a beep and a message instead of a question about a record.
TEST_P(Refusals, WithNothingListedBeepAndShowTheMenuAgain) {
  const auto& [key, refusal] = GetParam();
  UtilScenario s;
  bool refused = false;
  // The message is replaced when the menu is drawn again, so it has to be noticed during the run;
  // at the end its absence is what is checked.
  s.platform.Watch(refusal, [&](FakePlatform&) { refused = true; });
  s.Script({{"Your Choice", key}});
  s.Run();
  EXPECT_TRUE(refused);
  // The menu drawn again over the refusal is the one that timed out.
  EXPECT_FALSE(s.platform.ScreenShows(refusal));
  EXPECT_TRUE(s.platform.ScreenShows("Your Choice (A/C/D/E/M/R/[Q]) _"));
  EXPECT_TRUE(s.platform.ScreenShows("Exiting"));
  // An ASSERT, because front() on an empty list is undefined and the test must stop here if
  // nothing sounded.
  ASSERT_FALSE(s.platform.sound.tones.empty());
  EXPECT_EQ(s.platform.sound.tones.front(), (ToneRecord{0, 0, false}));  // the beep
}

// The three actions that need an existing record. Adding and the random maker work on an empty
// store and so are not among them.
INSTANTIATE_TEST_SUITE_P(Keys, Refusals,
                         ::testing::Values(std::pair{"E", "No Messages to Edit."},
                                           std::pair{"D", "No Messages to Delete."},
                                           std::pair{"M", "No Messages to Kill."}));

}  // namespace
}  // namespace brim::test
