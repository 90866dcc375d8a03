// The utilities' check of a store line and what the listing shows of it.

#include "utilities/check_record.h"

#include <gtest/gtest.h>

namespace brim::test {
namespace {

// One store line and what the listing should make of it; nullopt means the line is refused. The
// name becomes part of the test's name, so it must be unique and hold no blanks or punctuation.
struct Case {
  const char* name;
  std::string line;
  std::optional<ListedRecord> listed;
};

class CheckRecordCases : public ::testing::TestWithParam<Case> {};

TEST_P(CheckRecordCases, ListsOrRefuses) {
  // The year passed in is the one dates are measured against: 1995 is still listed, 1994 is not.
  EXPECT_EQ(CheckRecord(GetParam().line, 1996), GetParam().listed);
}

// The first two tildes split name, date and message, so a third stays in the message. Each field
// has its own width: "Bartholomew Smith" shows nine characters, the date ten, and fifty m's become
// 46. The last member of the expected record is true just for that cut message; a shortened name
// or date leaves it false. A blank message is still listed, while a blank name is replaced.
INSTANTIATE_TEST_SUITE_P(
    Lines, CheckRecordCases,
    ::testing::Values(Case{"Good", "Bob~01-05-1996~hi",
                           ListedRecord{"Bob", "01-05-1996", "hi", false}},
                      Case{"MonthThirteen", "Bob~13-01-1996~hi", std::nullopt},
                      Case{"MonthZero", "Bob~00-01-1996~hi", std::nullopt},
                      Case{"DayThirtyTwo", "Bob~01-32-1996~hi", std::nullopt},
                      Case{"NoTilde", "Bob 01-05-1996 hi", std::nullopt},
                      Case{"OneTilde", "Bob~01-05-1996 hi", std::nullopt},
                      Case{"Empty", "", std::nullopt},
                      Case{"PreviousYearShows", "Bob~01-05-1995~hi",
                           ListedRecord{"Bob", "01-05-1995", "hi", false}},
                      Case{"TwoYearsOldGoes", "Bob~01-05-1994~hi", std::nullopt},
                      Case{"BlankNameIsUnknown", std::string(12, ' ') + "~01-05-1996~hi",
                           ListedRecord{"UNKNOWN", "01-05-1996", "hi", false}},
                      Case{"LongNameShowsNine", "Bartholomew Smith~01-05-1996~hi",
                           ListedRecord{"Bartholom", "01-05-1996", "hi", false}},
                      Case{"MessageCutTo46", "Bob~01-05-1996~" + std::string(50, 'm'),
                           ListedRecord{"Bob", "01-05-1996", std::string(46, 'm'), true}},
                      Case{"EmptyMessageShows", "Bob~01-05-1996~   ",
                           ListedRecord{"Bob", "01-05-1996", "", false}},
                      Case{"FurtherTildesStayInTheMessage", "Bob~01-05-1996~a~b",
                           ListedRecord{"Bob", "01-05-1996", "a~b", false}},
                      Case{"DateFieldCutToTen", "Bob~01-05-1996xyz~hi",
                           ListedRecord{"Bob", "01-05-1996", "hi", false}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brim::test
