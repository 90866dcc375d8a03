/*
 * Checks the wall's base address, derives the title and post anchors that page and feeds share,
 * and gathers the three rendered files with their marks.
 */
#include "web/wall.h"

#include "shared/product.h"

namespace brim::web {

namespace {

bool Refused(char ch) {
  const auto byte = static_cast<unsigned char>(ch);
  // A ? or # in the base would swallow the file name or "#post-..." that the feeds append.
  return byte <= 32 || byte >= 127 || ch == '"' || ch == '\'' || ch == '<' || ch == '>' ||
         ch == '\\' || ch == '`' || ch == '?' || ch == '#';
}

}  // namespace

std::optional<std::string> WallBase(std::string_view url) {
  constexpr size_t kLongest = 1024;
  if (url.size() > kLongest) return std::nullopt;
  const size_t scheme = url.starts_with("https://") ? 8 : url.starts_with("http://") ? 7 : 0;
  if (scheme == 0 || url.size() == scheme || url[scheme] == '/') return std::nullopt;
  for (char ch : url) {
    if (Refused(ch)) return std::nullopt;
  }
  std::string base(url);
  if (!base.ends_with('/')) base += '/';
  return base;
}

std::string WallTitle(const WebBoard& board) {
  std::string title = std::string(kProductName) + " AutoMessages";
  return board.topic.empty() ? title : title + ": " + board.topic;
}

std::string PostAnchor(const WebPost& post) {
  std::string anchor = "post-";
  // Without a colon, npos + 1 wraps to 0 and the whole id is used. For example, urn:uuid:12ab-34
  // gives post-12ab34.
  for (char ch : post.id.substr(post.id.rfind(':') + 1)) {
    if (ch != '-') anchor += ch;
  }
  return anchor;
}

std::vector<WallFile> RenderWall(const WebBoard& board, const WallLinks& links) {
  return {
      {kPageName, RenderPage(board), kPageMark},
      {kAtomName, RenderAtom(board, links), kAtomMark},
      {kJsonFeedName, RenderJsonFeed(board, links), kJsonFeedMark},
  };
}

}  // namespace brim::web
