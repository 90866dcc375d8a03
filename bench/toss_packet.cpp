// The toss of one packet of 1,000 oneliners into a board with a filter of 200 words of its
// own besides the built-in ones: every oneliner is scanned, logged and the board's window kept.
// The figure is the wall time of the whole toss, files included, best of three.
//
//   bench_toss_packet [BUILD_DIR]

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "interbbs/oneliner.h"
#include "interbbs/toss.h"
#include "shared/filter_words.h"
#include "support/scenario.h"

namespace {

namespace fs = std::filesystem;
using namespace brim;

constexpr int kOneliners = 1000;

ftn::Packet ThousandOneliners(const ftn::NetConfig& config) {
  ftn::Packet packet;
  packet.header.from = config.uplink;
  packet.header.to = config.address;
  packet.header.password = config.password;
  for (int i = 0; i < kOneliners; ++i) {
    ftn::PackedMessage message;
    message.dateTime = "24 Dec 26  10:00:00";
    message.to = ftn::kOnelinerTo;
    message.subject = ftn::kOnelinerSubject;
    message.body = "AREA:FSX_DAT\r\x01MSGID: 21:3/1 " + std::to_string(100000 + i) +
                   "\rAuthor: |12Poster " + std::to_string(i) +
                   "\r\rSource: Far BBS\r\rOneliner: |14a fine day for a game of chess, " +
                   std::to_string(i) + " said the board\r--- x\r * Origin: Far (21:3/1)\r";
    packet.messages.push_back(std::move(message));
  }
  return packet;
}

}  // namespace

int main() {
  double best = 1e9;
  int added = 0;
  for (int round = 0; round < 3; ++round) {
    test::TempDir dir;
    fs::create_directory(dir.Path() / "in");
    ftn::NetConfig config;
    config.address = ftn::Address{21, 1, 200, 1};
    config.uplink = ftn::Address{21, 1, 200, 0};
    config.bbs = "Bench BBS";
    config.inbound = dir.Path() / "in";
    config.outbound = dir.Path();
    std::string words;
    for (int w = 0; w < 200; ++w) words += "notaword" + std::string(1, 'a' + w % 26) + "\r\n";
    test::WriteBytes(dir.Path() / kFilterFileName, words);
    test::WriteBytes(config.inbound / "00000001.pkt", ftn::WritePacket(ThousandOneliners(config)));
    const auto start = std::chrono::steady_clock::now();
    const ftn::TossReport report =
        ftn::Toss(WorkDir(dir.Path()), config, test::MomentAt({2026, 12, 24}, 14, 0, 0));
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    best = std::min(best, ms);
    added = report.oneliners;
  }
  std::printf("toss_packet: %d of %d oneliners tossed in %.1f ms (best of 3), the filter on each\n",
              added, kOneliners, best);
  return added == kOneliners ? 0 : 1;
}
