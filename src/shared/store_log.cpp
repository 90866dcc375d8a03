#include "shared/store_log.h"

#include "shared/activity_log.h"

namespace brim {

void StoreAndLogPost(AutoMessageStore& store, const WorkDir& dir, const Moment& now,
                     std::string_view storePoster, std::string_view logPoster,
                     std::string_view text, int boardShowCount) {
  DirLock lock(dir);
  AppendEntry(lock, dir, kLogFileName, now, PostedEntry(now, logPoster, text));
  store.AppendPost(lock, storePoster, text, now.date, boardShowCount);
}

void DeleteAndLog(AutoMessageStore& store, const WorkDir& dir, const Moment& now,
                  Deletion deletion) {
  DirLock lock(dir);
  AppendEntry(lock, dir, kLogFileName, now, DeletionEntry(now));
  if (deletion == Deletion::kAll) {
    store.DeleteAllPosts(lock);
  } else {
    store.DeleteOldestPost(lock);
  }
}

}  // namespace brim
