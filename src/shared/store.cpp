#include "shared/store.h"

#include <algorithm>

#include "shared/dates.h"
#include "shared/text.h"

namespace brim {

namespace {

// The number formed by the leading digits of a text; 0 when it does not start with one.
int LeadingDigits(std::string_view text) {
  int value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9' || value > 100000) break;
    value = value * 10 + (ch - '0');
  }
  return value;
}

}  // namespace

std::vector<std::string> AutoMessageStore::ReadUsableLines(FileVersion* version) const {
  std::vector<std::string> lines;
  RedoWhenStale([&] {
    lines.clear();
    int scanned = 0;
    FileVersion read = ForEachLine(File(), kMaxLineBytes, [&](std::string& line) {
      std::string usable = Left(line, kLineCut);
      CleanText(usable);
      if (!usable.empty() && usable.find('~') != std::string::npos) lines.push_back(usable);
      return ++scanned < kScanLimit && static_cast<int>(lines.size()) < kBoardReadLimit;
    });
    if (version != nullptr) *version = read;
  });
  return lines;
}

bool AutoMessageStore::LoadBoardLines() {
  BoardLines.fill("");
  BoardCount = -1;
  if (!ProbeFile(dir_, File())) {
    loaded_ = {};
    return false;
  }
  std::vector<std::string> lines = ReadUsableLines(&loaded_);
  for (auto& line : lines) BoardLines[++BoardCount] = std::move(line);
  return true;
}

std::optional<BoardRecord> AutoMessageStore::ParseBoardRecord(std::string_view line,
                                                              int currentYear) {
  size_t tilde = line.find('~');
  BoardRecord record;
  record.Poster = Cleaned(line.substr(0, std::min(tilde, line.size())));
  if (record.Poster.empty()) record.Poster = "UNKNOWN";
  std::string_view rest = tilde == std::string_view::npos ? "" : line.substr(tilde + 1);
  size_t second = rest.find('~');
  if (rest.empty() || second == std::string_view::npos) return std::nullopt;
  record.PostDate = Cleaned(Left(rest.substr(0, second), 10));
  rest = rest.substr(second + 1);
  if (rest.empty()) return std::nullopt;
  int month = LeadingDigits(record.PostDate);
  if (month < 1 || month > 12) return std::nullopt;
  int day = WholeValue(ValueOf(record.PostDate.size() > 3 ? record.PostDate.substr(3, 2) : ""));
  if (day < 1 || day > 31) return std::nullopt;
  int year = WholeValue(ValueOf(Right(record.PostDate, 4)));
  if (year < currentYear - 1) return std::nullopt;
  record.Text = Cleaned(Left(rest, kRecordTextLimit));
  if (record.Text.empty()) return std::nullopt;
  return record;
}

void AutoMessageStore::RemoveBoardLine(int i) {
  if (i < 0 || i > BoardCount) return;
  const std::string removed = BoardLines[i];
  DirLock lock(dir_);
  // Work on the file as it is now, so a record another node wrote meanwhile is kept.
  std::vector<std::string> lines = ReadUsableLines();
  auto found = std::find(lines.begin(), lines.end(), removed);
  if (found != lines.end()) lines.erase(found);
  loaded_ = RewriteFile(File(), JoinLines(lines));
  BoardLines[i].clear();  // once gone from the file: a try again after a failure still knows it
}

void AutoMessageStore::DeleteAllPosts() {
  DirLock lock(dir_);
  DeleteAllPosts(lock);
}

void AutoMessageStore::DeleteAllPosts(const DirLock&) {
  RemoveFile(File());
  loaded_ = {};
}

void AutoMessageStore::DeleteOldestPost() {
  DirLock lock(dir_);
  DeleteOldestPost(lock);
}

void AutoMessageStore::DeleteOldestPost(const DirLock&) {
  std::vector<std::string> lines = ReadLines(File(), kDeletionReadLimit);
  if (lines.size() > 1) {
    lines.erase(lines.begin());
    loaded_ = RewriteFile(File(), JoinLines(lines));
  } else {
    RemoveFile(File());
    loaded_ = {};
  }
}

void AutoMessageStore::AppendPost(std::string_view poster, std::string_view text,
                                  const CivilDate& today, int boardShowCount) {
  DirLock lock(dir_);
  AppendPost(lock, poster, text, today, boardShowCount);
}

void AutoMessageStore::AppendPost(const DirLock&, std::string_view poster, std::string_view text,
                                  const CivilDate& today, int boardShowCount) {
  // The file is first opened under the lock, so what is read is what the last writer left,
  // and its version is the one of the lines read.
  std::vector<std::string> old;
  FileVersion now;
  RedoWhenStale([&] {
    old.clear();
    now = ForEachLine(File(), kMaxLineBytes, [&](std::string& line) {
      if (!line.empty()) old.push_back(line);
      return static_cast<int>(old.size()) < kBoardReadLimit;
    });
  });
  // The window follows the board's display; when the file changed since (another node saved
  // or the utilities rewrote it), it follows what the board would show now.
  int firstShown = FirstShown;
  if (now != loaded_) {
    int usable = static_cast<int>(ReadUsableLines().size());
    firstShown = std::max(0, usable - 1 - boardShowCount);
  }
  BoardCount = static_cast<int>(old.size()) - 1;
  int firstKept = BoardCount >= boardShowCount ? firstShown + 1 : firstShown;
  std::vector<std::string> kept;
  for (int index = std::max(firstKept, 0); index <= BoardCount; ++index) kept.push_back(old[index]);
  kept.push_back(RecordLine(poster, text, today));
  loaded_ = RewriteFile(File(), JoinLines(kept));
}

std::string AutoMessageStore::RecordLine(std::string_view poster, std::string_view text,
                                         const CivilDate& today) {
  return Left(poster, kPosterLimit) + "~" + FileDate(today) + "~" + std::string(text);
}

bool AutoMessageStore::HoldsLine(const DirLock&, std::string_view line) const {
  bool found = false;
  RedoWhenStale([&] {
    found = false;
    int scanned = 0;
    ForEachLine(File(), kMaxLineBytes, [&](std::string& stored) {
      found = stored == line;
      return !found && ++scanned < kScanLimit;
    });
  });
  return found;
}

}  // namespace brim
