// The feeds: Atom (RFC 4287) and JSON Feed 1.1, the newest post first. A post's date is the day
// the board stored (a record holds no time of day), written as that day's midnight in UTC so
// the same post has the same date on every host. Without an address for the page the feeds
// have no links, and an empty board's feed is dated at the epoch: an unchanged board gives
// unchanged bytes.

#include <string>

#include "shared/product.h"
#include "web/escape.h"
#include "web/wall.h"

namespace brim::web {

const std::string_view kAtomMark = "<!-- written by brimutil web -->";
const std::string_view kJsonFeedMark = "\"_brimquill\": {\"written_by\": \"brimutil web\"}";

namespace {

constexpr std::string_view kEmptyBoardDate = "1970-01-01";
// Whose posts a board that hides the names shows.
constexpr std::string_view kHiddenPoster = "Anonymous";

std::string Timestamp(std::string_view machineDate) {
  return std::string(machineDate) + "T00:00:00Z";
}

std::string Updated(const WebBoard& board) {
  return Timestamp(board.posts.empty() ? std::string(kEmptyBoardDate)
                                       : MachineDate(board.posts.back().fileDate));
}

std::string_view Poster(const WebPost& post) {
  return post.poster.empty() ? kHiddenPoster : std::string_view(post.poster);
}

// The feed's own id: its page's address when there is one, else one id for every board that
// has none.
std::string FeedId(const WallLinks& links) {
  return links.base.empty() ? UuidUrn(std::string(kProductName) + " web wall") : links.base;
}

std::string AtomEntry(const WebPost& post, const WallLinks& links) {
  const std::string date = Timestamp(MachineDate(post.fileDate));
  std::string entry = "  <entry>\n    <title type=\"text\">" + MarkupText(post.text) +
                      "</title>\n    <id>" + post.id + "</id>\n    <updated>" + date +
                      "</updated>\n    <published>" + date + "</published>\n    <author><name>" +
                      MarkupText(Poster(post)) + "</name></author>\n";
  if (!links.base.empty()) {
    entry += "    <link rel=\"alternate\" type=\"text/html\" href=\"" +
             MarkupText(links.base + "#" + PostAnchor(post)) + "\"/>\n";
  }
  return entry + "    <content type=\"text\">" + MarkupText(post.text) + "</content>\n  </entry>\n";
}

std::string JsonItem(const WebPost& post, const WallLinks& links) {
  std::string item = "    {\n      \"id\": " + JsonString(post.id) + ",\n";
  if (!links.base.empty()) {
    item += "      \"url\": " + JsonString(links.base + "#" + PostAnchor(post)) + ",\n";
  }
  return item + "      \"content_text\": " + JsonString(post.text) +
         ",\n      \"date_published\": " + JsonString(Timestamp(MachineDate(post.fileDate))) +
         ",\n      \"authors\": [{\"name\": " + JsonString(Poster(post)) + "}]\n    }";
}

}  // namespace

std::string RenderAtom(const WebBoard& board, const WallLinks& links) {
  std::string feed = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + std::string(kAtomMark) +
                     "\n<feed xmlns=\"http://www.w3.org/2005/Atom\" xml:lang=\"en\">\n"
                     "  <title type=\"text\">" +
                     MarkupText(WallTitle(board)) + "</title>\n";
  if (!board.topic.empty()) {
    feed += "  <subtitle type=\"text\">" + MarkupText(board.topic) + "</subtitle>\n";
  }
  feed += "  <id>" + MarkupText(FeedId(links)) + "</id>\n  <updated>" + Updated(board) +
          "</updated>\n  <generator>brimutil web</generator>\n";
  if (!links.base.empty()) {
    feed += "  <link rel=\"self\" type=\"application/atom+xml\" href=\"" +
            MarkupText(links.base + std::string(kAtomName)) + "\"/>\n";
    feed +=
        "  <link rel=\"alternate\" type=\"text/html\" href=\"" + MarkupText(links.base) + "\"/>\n";
  }
  for (auto post = board.posts.rbegin(); post != board.posts.rend(); ++post) {
    feed += AtomEntry(*post, links);
  }
  return feed + "</feed>\n";
}

std::string RenderJsonFeed(const WebBoard& board, const WallLinks& links) {
  std::string feed = "{\n  \"version\": \"https://jsonfeed.org/version/1.1\",\n  " +
                     std::string(kJsonFeedMark) +
                     ",\n  \"title\": " + JsonString(WallTitle(board)) + ",\n";
  if (!board.topic.empty()) feed += "  \"description\": " + JsonString(board.topic) + ",\n";
  if (!links.base.empty()) {
    feed += "  \"home_page_url\": " + JsonString(links.base) +
            ",\n  \"feed_url\": " + JsonString(links.base + std::string(kJsonFeedName)) + ",\n";
  }
  feed += "  \"language\": \"en\",\n  \"items\": [";
  const char* separator = "\n";
  for (auto post = board.posts.rbegin(); post != board.posts.rend(); ++post) {
    feed += separator + JsonItem(*post, links);
    separator = ",\n";
  }
  return feed + (board.posts.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace brim::web
