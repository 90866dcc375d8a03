/*
 * Takes an echomail body apart into its area, message id, character set and text, and builds such
 * a body from its parts. Reading is one pass over the lines, in which a few flags decide what a
 * line may still count as. Writing puts the lines in the order that reading relies on, the area
 * first and the text before the tear line. The date functions convert between a packed message's
 * date text and a date with its time of day. Nothing is kept between calls.
 */
#include "interbbs/echomail.h"

#include <algorithm>
#include <cstdio>

#include "shared/dates.h"
#include "shared/text.h"

namespace brim::ftn {

namespace {

// Calls onLine with each line of the body in turn, without holding them: a body is as long as
// its packet lets it be, and may be nothing but line ends.
template <typename OnLine>
void ForEachBodyLine(std::string_view body, OnLine onLine) {
  size_t start = 0;
  // Runs one step past the last byte, so that a last line without a CR is passed on too: "a\rb"
  // gives "a" and "b". A body that ends in CR gives no extra empty line.
  for (size_t i = 0; i <= body.size(); ++i) {
    if (i == body.size() || body[i] == '\r') {
      std::string_view line = body.substr(start, i - start);
      if (!line.empty() && line.front() == '\n') line.remove_prefix(1);
      if (i < body.size() || !line.empty()) onLine(line);
      start = i + 1;
    }
  }
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  return Upper(text.substr(0, prefix.size())) == Upper(prefix);
}

// 1 to 12 for "Jan" to "Dec" in any case; 0 for anything else.
int MonthOfAbbreviation(std::string_view name) {
  for (int month = 1; month <= 12; ++month) {
    if (Upper(Left(MonthName(month), 3)) == Upper(name)) return month;
  }
  return 0;
}

// The number in the two digits at the given place, or -1 when the text ends too soon or holds
// anything else there.
int TwoDigits(std::string_view text, size_t at) {
  if (at + 2 > text.size() || text[at] < '0' || text[at] > '9' || text[at + 1] < '0' ||
      text[at + 1] > '9') {
    return -1;
  }
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

}  // namespace

CharacterSet CharsetOfKludge(std::string_view value) {
  const std::string given = TrimBlanks(value);
  // Only the first word names the set: "LATIN-1 2" is looked up as "LATIN-1". Without a blank,
  // find gives npos and the whole value is taken.
  const std::string name = Upper(given.substr(0, given.find(' ')));
  if (name == "UTF-8" || name == "UTF8") return CharacterSet::kUtf8;
  if (name == "LATIN-1" || name == "ISO-8859-1" || name == "ISO8859-1")
    return CharacterSet::kLatin1;
  // IBMPC is how older software names the PC's set; CP850 holds the same letters where CP437
  // has them.
  if (name == "CP437" || name == "IBMPC" || name == "CP850" || name == "ASCII") {
    return CharacterSet::kCp437;
  }
  return CharacterSet::kOther;
}

EchoBody ReadEchoBody(std::string_view body) {
  EchoBody echo;
  bool first = true;
  bool ended = false;  // after the tear or origin line only SEEN-BY and kludges follow
  bool charsetGiven = false;
  ForEachBodyLine(body, [&](std::string_view line) {
    const bool areaLine = first && StartsWithNoCase(line, "AREA:");
    first = false;
    if (areaLine) {
      echo.area = Upper(TrimBlanks(line.substr(5)));
      return;
    }
    if (!line.empty() && line.front() == kKludge) {
      line.remove_prefix(1);
      if (StartsWithNoCase(line, "MSGID:") && echo.msgId.empty()) {
        echo.msgId = Left(TrimBlanks(line.substr(6)), kMsgIdLimit);
      } else if (StartsWithNoCase(line, "CHRS:") && !charsetGiven) {
        // The first CHRS or CHARSET kludge counts, even one that names an unknown set. The flag is
        // needed because the default charset looks the same as a given CP437.
        echo.charset = CharsetOfKludge(line.substr(5));
        charsetGiven = true;
      } else if (StartsWithNoCase(line, "CHARSET:") && !charsetGiven) {
        echo.charset = CharsetOfKludge(line.substr(8));
        charsetGiven = true;
      }
      return;
    }
    // Three dashes must stand alone or have a blank after them, so a ruler such as "-----" stays
    // text.
    if (line == "---" || line.starts_with("--- ") || line.starts_with(" * Origin:") ||
        line.starts_with("SEEN-BY:")) {
      ended = true;
      return;
    }
    // Lines past the limit are dropped but the pass goes on, since kludges further down still
    // count.
    if (!ended && echo.lines.size() < kEchoTextLineLimit) echo.lines.emplace_back(line);
  });
  return echo;
}

std::optional<Address> MsgIdAddress(std::string_view msgId) {
  return ParseAddress(msgId.substr(0, msgId.find(' ')));
}

std::string WriteEchoBody(const EchoOut& out) {
  std::string body = "AREA:" + out.area + "\r";
  body += std::string(1, kKludge) + "MSGID: " + out.msgId + "\r";
  body += std::string(1, kKludge) + "CHRS: CP437 2\r";
  body += std::string(1, kKludge) + "TZUTC: " + TzutcText(out.utcOffsetMinutes) + "\r";
  for (const std::string& line : out.lines) body += line + "\r";
  body += "--- " + out.tear + "\r";
  const std::string address = " (" + AddressText(out.from) + ")";
  // The origin text is cut, not the address, to keep the line within 79 characters: " (21:1/100)"
  // takes 11, which leaves 68 for the rest. The longest address takes 26, so the unsigned
  // subtraction cannot wrap.
  body += Left(" * Origin: " + out.origin, 79 - address.size()) + address + "\r";
  // Net/node pairs in order, each once; a point is seen as its boss node.
  std::vector<std::pair<uint16_t, uint16_t>> seenBy{{out.from.net, out.from.node},
                                                    {out.uplink.net, out.uplink.node}};
  // Sorting comes first because unique drops only equal neighbours.
  std::sort(seenBy.begin(), seenBy.end());
  seenBy.erase(std::unique(seenBy.begin(), seenBy.end()), seenBy.end());
  body += "SEEN-BY:";
  for (auto [net, node] : seenBy) body += " " + std::to_string(net) + "/" + std::to_string(node);
  body += "\r";
  body += std::string(1, kKludge) + "PATH: " + NetNodeText(out.from) + "\r";
  return body;
}

std::string TzutcText(int utcOffsetMinutes) {
  // Held to 99 hours 59 minutes so that the hours fit two digits. The sign is written apart from
  // them: -90 gives whole = 90 and "-0130".
  const int minutes = std::clamp(utcOffsetMinutes, -(99 * 60 + 59), 99 * 60 + 59);
  const int whole = minutes < 0 ? -minutes : minutes;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%s%02d%02d", minutes < 0 ? "-" : "", whole / 60,
                whole % 60);
  return buffer;
}

std::string PackedDateTime(const CivilDate& date, int hour, int minute, int second) {
  char buffer[32];
  const std::string month = Left(MonthName(std::clamp(date.month, 1, 12)), 3);
  std::snprintf(buffer, sizeof buffer, "%02d %s %02d  %02d:%02d:%02d", date.day % 100,
                month.c_str(), date.year % 100, hour % 100, minute % 100, second % 100);
  return buffer;
}

std::optional<Moment> ParsePackedDateTime(std::string_view text) {
  // "DD Mon YY  HH:MM:SS"; a day of one digit may stand with a blank before it.
  std::string padded(text);
  if (!padded.empty() && padded[0] == ' ') padded[0] = '0';
  if (padded.size() < 19 || padded[2] != ' ' || padded[6] != ' ' || padded[13] != ':' ||
      padded[16] != ':') {
    return std::nullopt;
  }
  Moment moment;
  const int month = MonthOfAbbreviation(padded.substr(3, 3));
  const int day = TwoDigits(padded, 0), year = TwoDigits(padded, 7);
  moment.hour = TwoDigits(padded, 11);
  moment.minute = TwoDigits(padded, 14);
  moment.second = TwoDigits(padded, 17);
  // The -1 of an unreadable pair of digits fails these ranges as well.
  if (month == 0 || day < 1 || day > 31 || year < 0 || moment.hour < 0 || moment.hour > 23 ||
      moment.minute < 0 || moment.minute > 59 || moment.second < 0 || moment.second > 59) {
    return std::nullopt;
  }
  moment.date = CivilDate{year < 80 ? 2000 + year : 1900 + year, month, day};
  return moment;
}

}  // namespace brim::ftn
