#pragma once
// The store's changes that the log records, each written with its log entry under one hold of
// the directory's lock. The log entry goes first and is flushed before the store is rewritten:
// a crash in between leaves a logged post that never reached the board, never a post on the
// board that the log does not show.

#include <string_view>

#include "platform/clock.h"
#include "shared/store.h"

namespace brim {

// A saved post: its boxed log entry (poster cut to the log's width), then the store's rewrite
// with the new record (the store's poster).
void StoreAndLogPost(AutoMessageStore& store, const WorkDir& dir, const Moment& now,
                     std::string_view storePoster, std::string_view logPoster,
                     std::string_view text, int boardShowCount);

enum class Deletion { kAll, kOldest };
// A sysop's deletion: the log's deletion line, then the store's change.
void DeleteAndLog(AutoMessageStore& store, const WorkDir& dir, const Moment& now,
                  Deletion deletion);

}  // namespace brim
