#pragma once
// The AutoMessage store "BRIMQUIL.DAT": one record per line, poster~mm-dd-yyyy~text, oldest
// first. No empty file is ever left behind: a store without records is no file.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "shared/files.h"
#include "shared/moment.h"

namespace brim {

constexpr const char* kStoreFileName = "BRIMQUIL.DAT";

// What the board says in place of the records when it has none to show.
constexpr const char* kNoMessagesText =
    "AutoMessage(s) Missing or has been Deleted by SysOp Command.";

// The board's window: how many records it shows besides the newest, 5, or 8 when the posters'
// names are hidden (/U). A save keeps as many old records; the door, the toss and every view of
// the board take the number from here.
constexpr int BoardShowCount(bool hiddenNames) {
  return hiddenNames ? 8 : 5;
}

// The first of the board's usable lines 0 to boardCount that the board shows: the newest and
// as many before it as the window holds.
constexpr int FirstShownLine(int boardCount, int boardShowCount) {
  return boardCount > boardShowCount ? boardCount - boardShowCount : 0;
}

struct BoardRecord {
  std::string Poster, PostDate, Text;
  bool operator==(const BoardRecord&) const = default;
};

class AutoMessageStore {
 public:
  static constexpr int kBoardReadLimit = 17;     // usable lines the board reads
  static constexpr size_t kLineCut = 255;        // a board line is cut to this
  static constexpr int kDeletionReadLimit = 16;  // lines the oldest-deletion reads
  static constexpr int kRecordTextLimit = 76;
  static constexpr int kPosterLimit = 80;
  // Lines the board looks at before giving up on finding 17 usable ones.
  static constexpr int kScanLimit = 65536;

  explicit AutoMessageStore(const WorkDir& dir) : dir_(dir) {}

  // Fills BoardLines and BoardCount with up to 17 usable lines (cut, cleaned, holding a "~").
  // False when the store is empty.
  bool LoadBoardLines();
  // Splits and checks one line; nothing when the record is invalid. Records dated before the
  // year before currentYear are invalid.
  static std::optional<BoardRecord> ParseBoardRecord(std::string_view line, int currentYear);
  // Rewrites the store without the board's line i and forgets that line.
  void RemoveBoardLine(int i);
  void DeleteAllPosts();
  // Removes the first line of the store, whatever it holds.
  void DeleteOldestPost();
  // The save rewrite: the window of old lines that the board's display leaves, then the new
  // record dated today.
  void AppendPost(std::string_view poster, std::string_view text, const CivilDate& today,
                  int boardShowCount);
  // The same under a lock the caller holds, so that the log entry goes with it in one hold.
  void DeleteAllPosts(const DirLock& held);
  void DeleteOldestPost(const DirLock& held);
  void AppendPost(const DirLock& held, std::string_view poster, std::string_view text,
                  const CivilDate& today, int boardShowCount);
  // The record line the save writes: the poster cut to 80 characters, the date, the text.
  static std::string RecordLine(std::string_view poster, std::string_view text,
                                const CivilDate& today);
  // Under a lock the caller holds: true when one of the store's lines is this one.
  bool HoldsLine(const DirLock& held, std::string_view line) const;

  std::array<std::string, kBoardReadLimit> BoardLines{};
  int BoardCount = -1;
  int FirstShown = 0;

 private:
  std::filesystem::path File() const { return dir_ / kStoreFileName; }
  // The board's reading of the file as it is now, and the version of the file read.
  std::vector<std::string> ReadUsableLines(FileVersion* version = nullptr) const;

  const WorkDir& dir_;
  FileVersion loaded_;  // the file as LoadBoardLines saw it, or as this store last wrote it
};

}  // namespace brim
