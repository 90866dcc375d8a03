// BRIMQUIL.NET: the settings it gives, and one line naming the line and the problem for each
// way it can be wrong.

#include "interbbs/net_config.h"

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace brim::ftn {
namespace {

const std::vector<std::string> kGood = {
    "# the board's InterBBS link",
    "address = 21:1/100.1",
    "uplink = 21:1/100",
    "bbs = The #1 BBS",
    "inbound = in",
    "outbound = /var/spool/out",
    "password = Pw#1",
};

// The base has no area and no origin, so the area comes from a fixed default and the origin from
// the bbs value. A # inside a value belongs to it, an address without a point gets point 0, and
// only the relative inbound is joined to the folder.
TEST(NetConfig, TheSettingsWithTheirDefaults) {
  auto parsed = ParseNetConfig(kGood, "/door");
  // The streamed message is evaluated only when the check fails, so std::get does not throw on a
  // good result.
  ASSERT_TRUE(std::holds_alternative<NetConfig>(parsed))
      << std::get<NetConfigError>(parsed).message;
  const NetConfig& c = std::get<NetConfig>(parsed);
  EXPECT_EQ(c.address, (Address{21, 1, 100, 1}));
  EXPECT_EQ(c.uplink, (Address{21, 1, 100, 0}));
  EXPECT_EQ(c.area, "FSX_DAT");
  EXPECT_EQ(c.bbs, "The #1 BBS");
  EXPECT_EQ(c.origin, "The #1 BBS");
  EXPECT_EQ(c.password, "Pw#1");
  EXPECT_EQ(c.inbound, "/door/in");
  EXPECT_EQ(c.outbound, "/var/spool/out");
}

TEST(NetConfig, EachProblemIsOneLineNamingTheLine) {
  auto with = [](std::vector<std::string> extra) {
    std::vector<std::string> lines = kGood;
    lines.insert(lines.end(), extra.begin(), extra.end());
    return lines;
  };
  // The cases also fix which problem wins when there are several. A bad line comes before a
  // missing key: the overlong password is reported although there is no address. A missing key
  // comes before the comparison of the two addresses: equal ones without a bbs give "no bbs line".
  // Keys match in any case, so ADDRESS repeats address.
  const struct {
    std::vector<std::string> lines;
    std::string message;
  } cases[] = {
      {with({"colour = red"}),
       "BRIMQUIL.NET line 8: unknown key \"colour\" (address, uplink, area, bbs, inbound, "
       "outbound, password, origin, direction)"},
      {with({"direction = sideways"}),
       "BRIMQUIL.NET line 8: direction \"sideways\" is none of both, send and receive"},
      {with({"just words"}), "BRIMQUIL.NET line 8: not of the form key = value"},
      {with({"ADDRESS = 21:1/100.2"}),
       "BRIMQUIL.NET line 8: address is given twice (also on line 2)"},
      {with({"area = FSX DAT"}),
       "BRIMQUIL.NET line 8: area may hold only printable characters, no blanks"},
      {with({"origin ="}), "BRIMQUIL.NET line 8: origin has no value"},
      {with({"password = x"}), "BRIMQUIL.NET line 8: password is given twice (also on line 7)"},
      {{"address = 21:1/100.1", "uplink = 21:1:100"},
       "BRIMQUIL.NET line 2: uplink \"21:1:100\" is no FTN address (zone:net/node or "
       "zone:net/node.point, such as 21:1/100.1)"},
      {{"address = 21:1/100", "uplink = 21:1/100"}, "BRIMQUIL.NET: no bbs line"},
      {{"address = 21:1/100", "uplink = 21:1/100", "bbs = B", "inbound = i", "outbound = o"},
       "BRIMQUIL.NET line 2: uplink is the board's address"},
      {{"password = 123456789"}, "BRIMQUIL.NET line 1: password is longer than 8 characters"},
      {{"bbs = a~b"}, "BRIMQUIL.NET line 1: bbs may hold only printable characters other than ~"},
      {{"bbs = " + std::string(600, 'b')}, "BRIMQUIL.NET line 1: the line is too long"},
      {std::vector<std::string>(201, "# x"), "BRIMQUIL.NET: more than 200 lines"},
      {{}, "BRIMQUIL.NET: no address line"},
  };
  for (const auto& c : cases) {
    auto parsed = ParseNetConfig(c.lines, "/door");
    // Must be an ASSERT: std::get on the other alternative would throw.
    ASSERT_TRUE(std::holds_alternative<NetConfigError>(parsed)) << c.message;
    EXPECT_EQ(std::get<NetConfigError>(parsed).message, c.message);
  }
}

TEST(NetConfig, AFolderThatDoesNotExistIsNamedWithItsLine) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.Path() / "in");
  test::WriteBytes(dir.Path() / kNetConfigFileName,
                   "address = 21:1/100.1\r\nuplink = 21:1/100\r\nbbs = B\r\ninbound = in\r\n"
                   "outbound = out\r\n");
  auto read = ReadNetConfig(dir.Path());
  ASSERT_TRUE(std::holds_alternative<NetConfigError>(read));
  EXPECT_EQ(std::get<NetConfigError>(read).message, "BRIMQUIL.NET line 5: outbound " +
                                                        (dir.Path() / "out").string() +
                                                        ": No such file or directory");
  // An inbound the hub has not made yet is taken, in a folder that exists; one in a folder
  // that does not is a mistyped path.
  std::filesystem::create_directory(dir.Path() / "out");
  std::filesystem::remove(dir.Path() / "in");
  auto taken = ReadNetConfig(dir.Path());
  ASSERT_TRUE(std::holds_alternative<NetConfig>(taken));
  EXPECT_TRUE(std::get<NetConfig>(taken).inboundMissing);
  test::WriteBytes(dir.Path() / kNetConfigFileName,
                   "address = 21:1/100.1\r\nuplink = 21:1/100\r\nbbs = B\r\ninbound = inn/in/\r\n"
                   "outbound = out\r\ndirection = Send\r\n");
  read = ReadNetConfig(dir.Path());
  ASSERT_TRUE(std::holds_alternative<NetConfigError>(read));
  EXPECT_EQ(std::get<NetConfigError>(read).message, "BRIMQUIL.NET line 4: inbound " +
                                                        (dir.Path() / "inn/in/").string() +
                                                        ": No such file or directory");
  // With "inn" made, "inn/in/" is accepted although "in" is still missing: the trailing slash must
  // not make "inn/in" count as the parent folder.
  std::filesystem::create_directory(dir.Path() / "inn");
  read = ReadNetConfig(dir.Path());
  ASSERT_TRUE(std::holds_alternative<NetConfig>(read));
  EXPECT_TRUE(std::get<NetConfig>(read).sends);
  EXPECT_FALSE(std::get<NetConfig>(read).receives);
  std::filesystem::remove(dir.Path() / kNetConfigFileName);
  EXPECT_NE(std::get<NetConfigError>(ReadNetConfig(dir.Path())).message.find("no such file"),
            std::string::npos);
}

}  // namespace
}  // namespace brim::ftn
