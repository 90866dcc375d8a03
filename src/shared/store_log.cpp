#include "shared/store_log.h"

#include <memory>
#include <optional>

namespace brim {

LoggedChange::LoggedChange(const WorkDir& dir, const Moment& now, std::string entry, Change change,
                           Landed landed)
    : dir_(dir),
      entry_(kLogFileName, now, std::move(entry)),
      change_(std::move(change)),
      landed_(std::move(landed)) {}

void LoggedChange::Try() {
  DirLock lock(dir_);
  changeMade_ = false;
  if (changeTried_ && landed_(lock)) {
    entry_.Ensure(lock, dir_, false);  // where it stands, it stands with its change
    changeMade_ = true;
    return;
  }
  bool changing = false;
  try {
    entry_.Ensure(lock, dir_, true);
    changing = changeTried_ = true;
    change_(lock);
    changeMade_ = true;
  } catch (const FileError&) {
    TakeBackUnlessLanded(lock, changing);
    throw;
  }
}

// The entry goes again unless the change was made all the same: it may stand though its append
// failed (at the close), or stand before a change that failed.
void LoggedChange::TakeBackUnlessLanded(const DirLock& held, bool changing) {
  try {
    changeMade_ = changing && landed_(held);
    if (!changeMade_) entry_.TakeBack(held, dir_);
  } catch (const FileError&) {
    // The folder is out of reach: the next try finds out what stands.
  }
}

LoggedChange PostChange(AutoMessageStore& store, const WorkDir& dir, const Moment& now,
                        std::string_view storePoster, std::string_view logPoster,
                        std::string_view text, int boardShowCount) {
  const std::string record = AutoMessageStore::RecordLine(storePoster, text, now.date);
  return LoggedChange(
      dir, now, PostedEntry(now, logPoster, text),
      [&store, poster = std::string(storePoster), text = std::string(text), date = now.date,
       boardShowCount](const DirLock& held) {
        store.AppendPost(held, poster, text, date, boardShowCount);
      },
      // The record of a rewrite that reached the store. (One the same caller posted with the
      // same words on the same day counts too: the board then shows the post all the same.)
      [&store, record](const DirLock& held) { return store.HoldsLine(held, record); });
}

void StoreAndLogPost(AutoMessageStore& store, const WorkDir& dir, const Moment& now,
                     std::string_view storePoster, std::string_view logPoster,
                     std::string_view text, int boardShowCount) {
  PostChange(store, dir, now, storePoster, logPoster, text, boardShowCount).Try();
}

LoggedChange DeletionChange(AutoMessageStore& store, const WorkDir& dir, const Moment& now,
                            Deletion deletion) {
  // The store as the try that deleted found it: a store that differs later was changed by
  // that try or by another writer after it, and is not deleted from again.
  auto before = std::make_shared<std::optional<FileVersion>>();
  const std::filesystem::path file = dir / kStoreFileName;
  return LoggedChange(
      dir, now, DeletionEntry(now),
      [&store, deletion, before, file](const DirLock& held) {
        before->reset();
        *before = StatFile(file);
        if (deletion == Deletion::kAll) {
          store.DeleteAllPosts(held);
        } else {
          store.DeleteOldestPost(held);
        }
      },
      [before, file](const DirLock&) { return before->has_value() && StatFile(file) != **before; });
}

void DeleteAndLog(AutoMessageStore& store, const WorkDir& dir, const Moment& now,
                  Deletion deletion) {
  DeletionChange(store, dir, now, deletion).Try();
}

}  // namespace brim
