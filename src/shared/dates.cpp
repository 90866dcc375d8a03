/*
 * Formats dates and times as text and converts between calendar dates and day numbers. The two
 * post date forms take the mm-dd-yyyy text that FileDate makes and cut it by position, so a change
 * of that layout breaks them. DaysFromCivil and CivilFromDays are inverses for valid dates.
 */
#include "shared/dates.h"

#include <cstdio>

#include "shared/text.h"

namespace brim {

const std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};

std::string MonthName(int month) {
  return month >= 1 && month <= 12 ? kMonthNames[month - 1] : "";
}

std::string FileDate(const CivilDate& date) {
  char buffer[16];
  // The remainders keep the fields to their widths: year 12345 prints as 2345.
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", date.month % 100, date.day % 100,
                date.year % 10000);
  return buffer;
}

std::string ClockTime(const Moment& moment) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", moment.hour % 100, moment.minute % 100,
                moment.second % 100);
  return buffer;
}

std::string ZerosAsO(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    if (ch == '0') ch = 'O';
  }
  return out;
}

namespace {

std::string_view Mid(std::string_view text, size_t start, size_t count) {
  // substr throws when start lies past the end, so a short date gives an empty part instead.
  return start < text.size() ? text.substr(start, count) : std::string_view();
}

}  // namespace

std::string PostDateShort(std::string_view fileDate) {
  // The month is read from the original text, before its zeros become letters: 10 would turn into
  // 1O.
  int month = WholeValue(ValueOf(Mid(fileDate, 0, 2)));
  std::string changed = ZerosAsO(fileDate);
  return Left(MonthName(month), 3) + "." + std::string(Mid(changed, 3, 2)) + "." +
         Right(changed, 4);
}

std::string PostDateLong(std::string_view fileDate) {
  int month = WholeValue(ValueOf(Mid(fileDate, 0, 2)));
  long long day = WholeValue(ValueOf(Mid(fileDate, 3, 2)));
  return MonthName(month) + " " + IntegerText(day) + ", " + Right(ZerosAsO(fileDate), 4);
}

// Howard Hinnant's days-from-civil algorithm, day 0 = 1970-01-01.
long long DaysFromCivil(const CivilDate& date) {
  // Years are counted from March, so a leap day falls at the year's end; January and February
  // belong to the year before.
  long long y = date.year - (date.month <= 2 ? 1 : 0);
  long long era = (y >= 0 ? y : y - 399) / 400;
  long long yoe = y - era * 400;
  long long mp = (date.month + 9) % 12;
  long long doy = (153 * mp + 2) / 5 + date.day - 1;
  long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilDate CivilFromDays(long long days) {
  days += 719468;
  // Division truncates toward zero, so negative days are shifted first to round down: -1 gives era
  // -1, not 0.
  long long era = (days >= 0 ? days : days - 146096) / 146097;
  long long doe = days - era * 146097;
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long long mp = (5 * doy + 2) / 153;
  int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // March is mp 0, so 9 is December and 10 is January of the next year.
  int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return CivilDate{year, month, day};
}

}  // namespace brim
