#pragma once
// An echomail message's body (FTS-0004): the AREA line, kludge lines (SOH, as FTS-0009's MSGID),
// the text, the tear and origin lines, SEEN-BY and PATH. Lines end in CR; a LF after it is
// dropped. And the date of a packed message, "05 Jan 96  14:03:22".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interbbs/ftn_address.h"
#include "shared/moment.h"
#include "shared/plain_letters.h"

namespace brim::ftn {

constexpr char kKludge = '\x01';
constexpr size_t kMsgIdLimit = 128;
constexpr size_t kEchoTextLineLimit = 100;  // further text lines of a body are dropped

struct EchoBody {
  std::string area;   // as given after "AREA:", blanks trimmed; "" for netmail
  std::string msgId;  // the MSGID kludge's value, "" without one
  // The set the text is written in, from the CHRS kludge (FTS-5003) or the older CHARSET one;
  // CP437 without either, as FTN software writes by default.
  CharacterSet charset = CharacterSet::kCp437;
  std::vector<std::string> lines;  // the text lines, without kludges, tear, origin or SEEN-BY
};

EchoBody ReadEchoBody(std::string_view body);
// The set a CHRS or CHARSET kludge's value names ("UTF-8 4", "LATIN-1 2", "CP437 2").
CharacterSet CharsetOfKludge(std::string_view value);
// The address a MSGID starts with, when it is one ("21:1/100.1@fsxnet 1a2b3c4d").
std::optional<Address> MsgIdAddress(std::string_view msgId);

struct EchoOut {
  std::string area;
  Address from, uplink;
  std::string msgId;               // without "MSGID: "
  std::vector<std::string> lines;  // the text
  std::string tear;                // after "--- "
  std::string origin;              // the origin line's text, before the address
  int utcOffsetMinutes = 0;        // of the message's date, for TZUTC
};
// The TZUTC kludge's value (FTS-4008): the offset east of UTC as [-]hhmm ("0100", "-0500").
std::string TzutcText(int utcOffsetMinutes);
// The body with its CR line ends: AREA, MSGID, CHRS CP437, TZUTC, the text, tear, origin, SEEN-BY
// of the board's and the uplink's net/node, PATH of the board's.
std::string WriteEchoBody(const EchoOut& out);

// "05 Jan 96  14:03:22" and back; two-digit years below 80 are 20xx.
std::string PackedDateTime(const CivilDate& date, int hour, int minute, int second);
std::optional<Moment> ParsePackedDateTime(std::string_view text);

}  // namespace brim::ftn
