// index.html: the board as the door draws it, in one file that needs nothing else (no script,
// no outside font, image or style sheet), on black in a monospace face, readable from a phone
// of 360 CSS pixels to a desktop.

#include <string>

#include "shared/cp437.h"
#include "shared/dates.h"
#include "shared/product.h"
#include "shared/store.h"
#include "web/escape.h"
#include "web/palette.h"
#include "web/wall.h"

namespace brim::web {

const std::string_view kPageMark = "<meta name=\"generator\" content=\"brimutil web\">";

namespace {

constexpr int kRuleMiddle = 70;  // the separator's middle, between its three-cell ends

// The board's colours are classes c0 to c15; the rest of the page is laid out here. Long words
// break anywhere, and a separator is cut at the page's edge, so nothing scrolls sideways.
std::string StyleSheet() {
  std::string css =
      ":root{color-scheme:dark}"
      "body{margin:0;background:" +
      std::string(kPageBackground) + ";color:" + std::string(CssColor(7)) +
      ";font:1rem/1.4 ui-monospace,\"DejaVu Sans Mono\",\"Liberation Mono\",Menlo,Consolas,"
      "monospace}"
      "main{max-width:80ch;margin:0 auto;padding:1rem}"
      "h1{font-size:1rem;font-weight:normal;margin:0}"
      "h1,p{overflow-wrap:anywhere}"
      "p{margin:0}"
      "ol{list-style:none;margin:0;padding:0}"
      ".rule{white-space:nowrap;overflow:hidden}";
  for (int color = 0; color < 16; ++color) {
    css += ".c" + std::to_string(color) + "{color:" + std::string(CssColor(color)) + "}";
  }
  return css;
}

std::string Span(int color, std::string_view text) {
  return "<span class=\"c" + std::to_string(color) + "\">" + MarkupText(text) + "</span>";
}

std::string Repeated(char cp437, int count) {
  return std::string(static_cast<size_t>(count), cp437);
}

// The board's separator in its calm form: three cells in the colours 1, 2 and 3 at each end,
// the middle in colour 3. (The door's livelier forms draw the middle at random, which would
// change the page on every export.)
std::string Rule(const WebBoard& board) {
  const auto color = [&board](int i) { return board.lineColors[static_cast<size_t>(i - 1)]; };
  const char line = cp437::kLightHorizontal;
  return "<div class=\"rule\" aria-hidden=\"true\">" + Span(color(1), Repeated(line, 1)) +
         Span(color(2), Repeated(line, 1)) + Span(color(3), Repeated(line, kRuleMiddle + 2)) +
         Span(color(2), Repeated(line, 1)) + Span(color(1), Repeated(line, 1)) + "</div>\n";
}

// The header line: the product, and the small divider in the mixed colours.
std::string Heading(const WebBoard& board) {
  const std::string line(1, cp437::kLightHorizontal);
  const int mixed1 = board.lineColors[2], mixed2 = board.lineColors[3];
  return "<h1>" + Span(15, std::string(kProductName) + " v" + kVersionText + kCreditText) +
         Span(mixed1, " " + line) + Span(mixed2, line) + Span(mixed1, line) + "</h1>\n";
}

std::string Post(const WebBoard& board, const WebPost& post) {
  std::string item = "<li id=\"" + PostAnchor(post) + "\">";
  if (!board.hiddenNames) {
    item += "<p>" + Span(15, "Posted By") + Span(7, ": ") + Span(14, post.poster) +
            Span(15, " on ") + "<time class=\"c10\" datetime=\"" + MachineDate(post.fileDate) +
            "\">" + MarkupText(PostDateLong(post.fileDate)) + "</time></p>\n";
  }
  item += "<p class=\"c" + std::to_string(board.hiddenNames ? 15 : 11) + "\">" +
          MarkupText(post.text) + "</p>\n";
  return item + Rule(board) + "</li>\n";
}

}  // namespace

std::string RenderPage(const WebBoard& board) {
  std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n" +
                     std::string(kPageMark) +
                     "\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                     "<title>" +
                     MarkupText(WallTitle(board)) + "</title>\n";
  page += "<link rel=\"alternate\" type=\"application/atom+xml\" href=\"" + std::string(kAtomName) +
          "\" title=\"Atom\">\n";
  page += "<link rel=\"alternate\" type=\"application/feed+json\" href=\"" +
          std::string(kJsonFeedName) + "\" title=\"JSON Feed\">\n";
  page += "<style>" + StyleSheet() + "</style>\n</head>\n<body>\n<main>\n";
  page += Heading(board) + Rule(board);
  if (!board.topic.empty()) {
    page +=
        "<p>" + Span(13, "Topic") + Span(5, ": ") + Span(13, board.topic) + "</p>\n" + Rule(board);
  }
  if (board.posts.empty()) {
    page += "<p class=\"c7\">" + MarkupText(kNoMessagesText) + "</p>\n" + Rule(board);
  } else {
    page += "<ol>\n";
    for (const WebPost& post : board.posts) page += Post(board, post);
    page += "</ol>\n";
  }
  return page + "</main>\n</body>\n</html>\n";
}

}  // namespace brim::web
