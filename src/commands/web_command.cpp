// brimutil web OUTDIR [--url=BASE]: the board as the door shows it, published as a web page and
// two feeds into the folder the BBS's web server serves. Run whenever the store changes (the
// systemd path unit, cron, the BBS's event); an unchanged board writes nothing.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/util_commands.h"
#include "platform/diagnostics.h"
#include "platform/system_clock.h"
#include "shared/config_file.h"
#include "shared/published_files.h"
#include "shared/store.h"
#include "web/wall.h"

namespace brim {

namespace {

constexpr int kFailed = 1, kBadCall = 2;

// One line, and the exit code with it.
int Failure(int code, const std::string& line) {
  Diagnose(Severity::kError, line);
  return code;
}

// The folder must be there and writable before anything is read, so a mistyped OUTDIR is told
// as such.
std::string FolderTrouble(const std::string& outdir) {
  const std::string shown = AbsolutePath(outdir);
  struct stat st {};
  if (::stat(outdir.c_str(), &st) != 0) return "web folder " + shown + ": " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return "web folder " + shown + ": not a folder";
  if (::access(outdir.c_str(), W_OK | X_OK) != 0) {
    return "web folder " + shown + ": cannot be written: " + std::strerror(errno);
  }
  return "";
}

// True when the file holds something. The export only reads the door's folder: an empty file
// counts as missing, as it does for the board, but is left for the door and the utilities to
// remove, so the export runs where the folder is read-only to it.
bool HoldsBytes(const std::filesystem::path& file) {
  const FileVersion version = StatFile(file);
  return version.exists && version.size > 0;
}

web::WebBoard ReadBoard() {
  const WorkDir dir(".");
  AutoMessageStore store(dir);
  std::vector<std::string> lines;
  if (HoldsBytes(dir / kStoreFileName) && store.LoadBoardLines()) {
    lines.assign(store.BoardLines.begin(), store.BoardLines.begin() + store.BoardCount + 1);
  }
  const ConfigSettings config =
      HoldsBytes(dir / kConfigFileName) ? ReadConfigFile(dir) : ConfigSettings{};
  SystemClock clock;
  return web::ViewOfBoard(lines, config, clock.Now().date.year);
}

std::string OutcomeWord(PublishOutcome outcome) {
  return outcome == PublishOutcome::kWritten ? "written" : "unchanged";
}

}  // namespace

int RunWeb(const UtilCall& call) {
  const std::string& outdir = call.operands.at(0);
  web::WallLinks links;
  if (auto url = call.options.find("url"); url != call.options.end()) {
    std::optional<std::string> base = web::WallBase(url->second);
    if (!base) {
      return Failure(kBadCall, "--url=" + url->second +
                                   ": not an absolute http:// or https:// address of plain "
                                   "characters (no blanks, quotes, <, >, ?, #)");
    }
    links.base = *base;
  }
  if (const std::string trouble = FolderTrouble(outdir); !trouble.empty()) {
    return Failure(kBadCall, trouble);
  }
  std::vector<PublishResult> results;
  size_t posts = 0;
  try {
    std::vector<PublishedFile> files;
    const web::WebBoard board = ReadBoard();
    posts = board.posts.size();
    for (web::WallFile& file : web::RenderWall(board, links)) {
      files.push_back({file.name, std::move(file.bytes), file.mark});
    }
    results = PublishFiles(outdir, files, web::kMarkWindow);
  } catch (const FileError& failure) {
    return Failure(kFailed, failure.what());
  }
  int code = 0;
  std::string summary;
  for (const PublishResult& result : results) {
    if (result.outcome == PublishOutcome::kNotOurs) {
      Diagnose(Severity::kError, result.reason);
      code = kFailed;
      continue;
    }
    summary += (summary.empty() ? "" : ", ") + std::string(result.name) + " " +
               OutcomeWord(result.outcome);
  }
  std::printf("%zu post%s: %s\n", posts, posts == 1 ? "" : "s",
              summary.empty() ? "nothing written" : summary.c_str());
  if (links.base.empty()) {
    std::printf(
        "without --url the feeds carry no links to the page or its posts, and their own id is "
        "not the page's address\n");
  }
  return code;
}

}  // namespace brim
