#pragma once
// The web wall: the board rendered as one HTML page, an Atom feed and a JSON Feed, as the
// files' bytes. The writer puts them in the folder the sysop's web server serves.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "web/board_view.h"

namespace brim::web {

constexpr std::string_view kPageName = "index.html";
constexpr std::string_view kAtomName = "atom.xml";
constexpr std::string_view kJsonFeedName = "feed.json";

// Where the files are served: an absolute http or https address ending in "/", or empty when
// the sysop gave none (the feeds then carry no links, and their own id is not the page's).
struct WallLinks {
  std::string base;
};

// A published file: its name, its bytes, and the mark that its first kMarkWindow bytes hold,
// by which a later export knows the file as its own.
struct WallFile {
  std::string_view name;
  std::string bytes;
  std::string_view mark;
};
constexpr size_t kMarkWindow = 512;

// The address as --url gives it, checked: nothing when it is not an absolute http or https
// address of printable ASCII without blanks, quotes, angle brackets or a backslash. A "/" is
// added when it does not end in one.
std::optional<std::string> WallBase(std::string_view url);

std::vector<WallFile> RenderWall(const WebBoard& board, const WallLinks& links);

// The parts (in page.cpp and feeds.cpp).
extern const std::string_view kPageMark, kAtomMark, kJsonFeedMark;
std::string RenderPage(const WebBoard& board);
std::string RenderAtom(const WebBoard& board, const WallLinks& links);
std::string RenderJsonFeed(const WebBoard& board, const WallLinks& links);
// The page's and feeds' title: the product and, when the board has one, its Topic.
std::string WallTitle(const WebBoard& board);
// The page's anchor for a post ("post-" and the id's hex digits), for the feeds' links.
std::string PostAnchor(const WebPost& post);

}  // namespace brim::web
