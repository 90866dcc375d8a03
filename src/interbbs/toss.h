#pragma once
// brimutil toss: the oneliners of the packets waiting in the inbound become records on the
// board, each through the board's filter, each message once.

#include <set>
#include <string>
#include <vector>

#include "interbbs/net_config.h"
#include "interbbs/oneliner.h"
#include "interbbs/packet.h"
#include "interbbs/toss_state.h"
#include "shared/files.h"
#include "shared/moment.h"

namespace brim::ftn {

// The store as a toss writes it before renaming it over BRIMQUIL.DAT; while it exists, the
// pending outcome's records are not on the board yet.
constexpr const char* kStagedStoreName = ".BRIMQUIL.DAT.toss";

struct TossReport {
  int oneliners = 0;  // records added to the board
  int packets = 0;    // packets read and removed
  int turnedDown = 0, repeated = 0, tooOld = 0, bad = 0;
  bool sendOnly = false;  // "direction = send": packets are taken from the inbound unread
  // A line for each packet set aside, for an inbound that does not exist yet, and for each
  // packet that has waited too long in the outbound.
  std::vector<std::string> warnings;
  std::set<std::string> counted;  // the packets counted, so a toss tried again counts each once
};

// Why a packet is not for this board, or "" when it is: its addresses and its password.
std::string HeaderProblem(const PacketHeader& header, const NetConfig& config);

// One message of the oneliner layout, with the key that tells it again.
struct Incoming {
  SeenMessage keys;
  bool own = false;  // its MSGID names the board's own address
  Oneliner oneliner;
  CivilDate date;
};
// The packet's echomail of the configured area in the oneliner layout; other messages are
// passed over.
std::vector<Incoming> IncomingOneliners(const Packet& packet, const NetConfig& config,
                                        const CivilDate& today);

// Reads, tosses and removes every waiting packet, and adds to report what it did. A FileError
// is a failure; bad packets are set aside and reported. Stopped at any step (killed, or its
// folder out of reach) and run again, it adds and logs every message once; a run tried again
// with the same report counts each packet once.
void Toss(const WorkDir& dir, const NetConfig& config, const Moment& now, TossReport& report);
inline TossReport Toss(const WorkDir& dir, const NetConfig& config, const Moment& now) {
  TossReport report;
  Toss(dir, config, now, report);
  return report;
}
// "3 oneliners from 2 packets, 1 turned down, 0 repeated"
std::string TossSummary(const TossReport& report);

}  // namespace brim::ftn
