#pragma once
// Dates and times in the forms the files and screens use.

#include <array>
#include <string>
#include <string_view>

#include "shared/moment.h"

namespace brim {

extern const std::array<const char*, 12> kMonthNames;

// "January" for 1; "" for a number outside 1-12.
std::string MonthName(int month);

// mm-dd-yyyy, the form dates take in files (01-05-1996).
std::string FileDate(const CivilDate& date);
// hh:mm:ss on the 24-hour clock.
std::string ClockTime(const Moment& moment);
// Every digit zero written as the capital letter O.
std::string ZerosAsO(std::string_view text);

// The board's and the log's forms of a file date: Jan.O5.1996 ...
std::string PostDateShort(std::string_view fileDate);
// ... and January 5, 1996.
std::string PostDateLong(std::string_view fileDate);

// Civil calendar arithmetic, for clocks that run through midnight.
long long DaysFromCivil(const CivilDate& date);
CivilDate CivilFromDays(long long days);

}  // namespace brim
