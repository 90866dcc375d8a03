#pragma once
// The store's changes that the log records, each written with its log entry under one hold of
// the directory's lock. The log entry goes first and is flushed before the store is changed:
// a crash in between leaves a logged post that never reached the board, never a post on the
// board that the log does not show. A change that fails takes its entry back under the same
// hold, so a failure leaves neither.

#include <functional>
#include <string>
#include <string_view>

#include "shared/activity_log.h"
#include "shared/moment.h"
#include "shared/store.h"

namespace brim {

// A change of the store with its log entry. Try may be called again after it failed, as the
// programs do while the folder is out of reach: each try looks first at what the one before
// left, so the change is made once and logged once, with its entry after those of the changes
// that reached the store before it.
class LoggedChange {
 public:
  using Change = std::function<void(const DirLock& held)>;
  // After a try whose change failed: true when the store shows that it took place all the same
  // (the failure came after the change, or an outage hid that it was made).
  using Landed = std::function<bool(const DirLock& held)>;

  LoggedChange(const WorkDir& dir, const Moment& now, std::string entry, Change change,
               Landed landed);
  // One try under one hold of the lock; a failure is thrown on (FolderOutage while the folder is
  // out of reach). After a failure the entry is taken back unless the change took place.
  void Try();
  // After a failure: the log may still hold the entry for a change that did not take place,
  // since the folder was out of reach when it was to be taken back.
  bool EntryMayStand() const { return entry_.MayStand() && !changeMade_; }

 private:
  void TakeBackUnlessLanded(const DirLock& held, bool changing);

  const WorkDir& dir_;
  OnceEntry entry_;
  Change change_;
  Landed landed_;
  bool changeTried_ = false;
  bool changeMade_ = false;  // by the last try, or found made by it after its failure
};

// A saved post: its boxed log entry (poster cut to the log's width), then the store's rewrite
// with the new record (the store's poster), dated now.
LoggedChange PostChange(AutoMessageStore& store, const WorkDir& dir, const Moment& now,
                        std::string_view storePoster, std::string_view logPoster,
                        std::string_view text, int boardShowCount);
void StoreAndLogPost(AutoMessageStore& store, const WorkDir& dir, const Moment& now,
                     std::string_view storePoster, std::string_view logPoster,
                     std::string_view text, int boardShowCount);

enum class Deletion { kAll, kOldest };
// A sysop's deletion: the log's deletion line, then the store's change. A try after one whose
// outcome is not known deletes nothing once the store changed since: it never takes a post
// that was saved in the meantime.
LoggedChange DeletionChange(AutoMessageStore& store, const WorkDir& dir, const Moment& now,
                            Deletion deletion);
void DeleteAndLog(AutoMessageStore& store, const WorkDir& dir, const Moment& now,
                  Deletion deletion);

}  // namespace brim
