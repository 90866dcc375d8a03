// The web wall's rendering: texts that can never become markup, the board's records as the door
// lists them, ids that stay with their post, colours that stay readable, and the --url check.

#include "web/wall.h"

#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "shared/store.h"
#include "web/escape.h"
#include "web/palette.h"

namespace brim::web {
namespace {

// A fixed year for ViewOfBoard, so the expected results don't depend on the day the tests run.
constexpr int kYear = 2026;

// Joins the fields of one raw record with tildes. The date is month first, so 05-01-2026 is May 1
// and 13-01-2026 has no valid month.
std::string Line(std::string_view poster, std::string_view text,
                 std::string_view date = "05-01-2026") {
  return std::string(poster) + "~" + std::string(date) + "~" + std::string(text);
}

// The topic's outer spaces are expected to be trimmed, but its markup characters stay raw in the
// view, as escaping belongs to rendering.
WebBoard Board(std::vector<std::string> lines, std::string switches = "") {
  ConfigSettings config;
  config.commandLine = std::move(switches);
  config.topic = "  Mind the <gap> & \"quotes\"  ";
  return ViewOfBoard(lines, config, kYear);
}

TEST(WebWall, EveryTextIsEscapedForEachFile) {
  const struct {
    // Input is CP437 and output UTF-8, so byte DF becomes U+2580. Control characters, tabs and
    // line ends included, vanish without leaving a space. The literal with del is split before end
    // because the hex escape would otherwise take the e as another digit.
    std::string cp437, markup, json;
  } cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;",
       "\"\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\""},
      {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;",
       "\"\\u003cimg src=x onerror=alert(1)\\u003e\""},
      {"Tom & Jerry's \"show\"", "Tom &amp; Jerry&#39;s &quot;show&quot;",
       "\"Tom \\u0026 Jerry's \\\"show\\\"\""},
      {"]]> --> <!--", "]]&gt; --&gt; &lt;!--", "\"]]\\u003e --\\u003e \\u003c!--\""},
      {"back\\slash", "back\\slash", "\"back\\\\slash\""},
      {"bell\x07tab\tdel\x7f"
       "end\r\n",
       "belltabdelend", "\"belltabdelend\""},
      {"\xDF\xDC\xB3 \xC4\xFE", "\u2580\u2584\u2502 \u2500\u25A0",
       "\"\u2580\u2584\u2502 \u2500\u25A0\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MarkupText(c.cp437), c.markup) << c.cp437;
    EXPECT_EQ(JsonString(c.cp437), c.json) << c.cp437;
  }
}

TEST(WebWall, ShowsTheRecordsTheBoardShowsInItsOrder) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 10; ++i)
    lines.push_back(Line("P" + std::to_string(i), "t" + std::to_string(i)));
  lines[6] = "P7~13-01-2026~a month that is none";  // the board drops it, and shows no other
  const struct {
    std::string switches;
    std::vector<std::string> texts;
    bool names;
  } cases[] = {
      {"", {"t5", "t6", "t8", "t9", "t10"}, true},
      {"/Q /U", {"t2", "t3", "t4", "t5", "t6", "t8", "t9", "t10"}, false},
  };
  for (const auto& c : cases) {
    const WebBoard board = Board(lines, c.switches);
    std::vector<std::string> texts;
    for (const WebPost& post : board.posts) {
      texts.push_back(post.text);
      EXPECT_EQ(post.poster.empty(), !c.names) << post.text;
    }
    EXPECT_EQ(texts, c.texts) << c.switches;
    EXPECT_EQ(RenderPage(board).find("Posted By") != std::string::npos, c.names) << c.switches;
    EXPECT_EQ(board.topic, "Mind the <gap> & \"quotes\"");
  }
}

TEST(WebWall, NamesAreCutAsTheBoardCutsThemAndNetworkNamesStayWhole) {
  const WebBoard board =
      Board({Line(std::string(50, 'N'), "long"), Line("Zed@Far Away BBS", "from afar")});
  EXPECT_EQ(board.posts[0].poster, std::string(40, 'N'));
  EXPECT_EQ(board.posts[1].poster, "Zed@Far Away BBS");
  const std::string page = RenderPage(board);
  // The angle brackets make the match cover the element's whole text, so a shortened name would
  // fail.
  EXPECT_NE(page.find(">Zed@Far Away BBS<"), std::string::npos);
  EXPECT_NE(page.find("datetime=\"2026-05-01\">May 1, 2O26<"), std::string::npos);
}

TEST(WebWall, IdsStayWithTheirPostAndTellTwinsApart) {
  const std::vector<std::string> lines = {Line("A", "same"), Line("A", "same"), Line("B", "other")};
  // The later board has lost its first line. Equal records are told apart by their order, so the
  // remaining twin takes the first one's id, while B keeps its own though it moves from index 2 to
  // 1.
  const WebBoard first = Board(lines), later = Board({lines[1], lines[2], Line("C", "new")});
  std::set<std::string> ids;
  for (const WebPost& post : first.posts) {
    ids.insert(post.id);
    EXPECT_TRUE(post.id.starts_with("urn:uuid:")) << post.id;
    // The prefix takes 9 characters and the version digit sits at index 14 of a UUID's text, hence
    // 23.
    EXPECT_EQ(post.id[23], '8') << post.id;  // version 8
  }
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_EQ(later.posts[0].id, first.posts[0].id);  // the first of the twins is the first still
  EXPECT_EQ(later.posts[1].id, first.posts[2].id);
}

TEST(WebWall, AnUnchangedBoardRendersTheSameBytesAndAnEmptyOneSaysSo) {
  const std::vector<std::string> lines = {Line("A", "one"), Line("B", "two")};
  const WallLinks links{"https://bbs.example.org/wall/"};
  // Each wall is built from scratch, so a value taken from the clock would show up as differing
  // bytes.
  const auto once = RenderWall(Board(lines), links), again = RenderWall(Board(lines), links);
  for (size_t i = 0; i < once.size(); ++i) {
    EXPECT_EQ(once[i].bytes, again[i].bytes) << once[i].name;
    EXPECT_NE(once[i].bytes.substr(0, kMarkWindow).find(once[i].mark), std::string::npos)
        << once[i].name;
  }
  const auto empty = RenderWall(Board({"not a record"}), {});
  EXPECT_NE(empty[0].bytes.find(kNoMessagesText), std::string::npos);
  // With no post to date it, the feed falls back to the epoch, which keeps an empty wall
  // repeatable too.
  EXPECT_NE(empty[1].bytes.find("<updated>1970-01-01T00:00:00Z</updated>"), std::string::npos);
  EXPECT_NE(empty[2].bytes.find("\"items\": []"), std::string::npos);
  EXPECT_EQ(empty[1].bytes.find("<link"), std::string::npos);
}

// WCAG's relative luminance and contrast ratio.
double Luminance(std::string_view css) {
  double sum = 0;
  const double weights[] = {0.2126, 0.7152, 0.0722};
  for (int i = 0; i < 3; ++i) {
    // In #RRGGBB, channel i starts at 1 + 2 * i, that is at 1, 3 and 5.
    const double c = std::stoi(std::string(css.substr(1 + 2 * i, 2)), nullptr, 16) / 255.0;
    sum += weights[i] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return sum;
}

TEST(WebWall, EveryColourKeepsItsContrastOnTheBackground) {
  const double background = Luminance(kPageBackground);
  for (int color = 0; color < 16; ++color) {
    // The text colour is the numerator, so one darker than the background gives less than 1 and
    // fails. On pure black a colour would need a luminance of at least 4.5 * 0.05 - 0.05 = 0.175.
    EXPECT_GE((Luminance(CssColor(color)) + 0.05) / (background + 0.05), 4.5) << color;
  }
}

TEST(WebWall, TheAddressMustBeAPlainAbsoluteWebAddress) {
  const struct {
    std::string url;
    // An accepted address comes back ending in one slash, added only if it was absent; nullopt
    // means refused, as for a missing host or a query.
    std::optional<std::string> base;
  } cases[] = {
      {"https://bbs.example.org/wall", "https://bbs.example.org/wall/"},
      {"http://127.0.0.2:8080/", "http://127.0.0.2:8080/"},
      {"ftp://bbs.example.org/", std::nullopt},
      {"https://", std::nullopt},
      {"https:///wall", std::nullopt},
      {"/wall/", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"https://x.org/\"onload=\"", std::nullopt},
      {"https://x.org/a b", std::nullopt},
      {"https://x.org/?q=1", std::nullopt},
      {"https://x.org/<b>", std::nullopt},
      {"https://x.org/\xE9", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(WallBase(c.url), c.base) << c.url;
}

}  // namespace
}  // namespace brim::web
