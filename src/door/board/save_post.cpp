// "S" in the save menu: the filter's scan, then the post goes to the store and the log. The
// carrier-loss event waits while the files are written, so a hang-up never cuts a save short.

#include "door/board/editor_layout.h"
#include "door/board/poster_names.h"
#include "door/door.h"
#include "shared/activity_log.h"
#include "shared/cp437.h"
#include "shared/store_log.h"
#include "shared/text.h"

namespace brim {

using namespace editor;

namespace {

constexpr int kLastDotColumn = 75;  // the custom words' dots start over beyond it

}  // namespace

Stage Door::SavePost() {
  clock_.WarnStage = 0;
  UpdateStatusBar();
  SetBackground(0);
  // A post of blanks only would be stored as an invalid record and push an old one out.
  if (Cleaned(post_.PostText).empty()) {
    board_.PendingCommand = "~ABORTED~";
    return Stage::EndPost;
  }
  board_.PendingCommand = "~SM~";  // the sysop gets the post should the filter refuse it
  if (ScanPost()) return Stage::EndPost;
  const bool events = carrierEvents_;
  SetCarrierEvents(false);
  ShowSaving();
  WritePost();
  posted_ = true;
  SetCarrierEvents(events);
  BeginPass();
  ResetIdleClock();
  PurgeInput();
  if (ClosingWait()) return Stage::Board;  // a deletion key: the caller is asked again
  ResetPost();
  board_.EndState = "DONE";
  return Stage::Board;
}

// The post in light green on blue (accepted), cleaned, and the saving notice.
void Door::ShowSaving() {
  CursorTo(kFieldRow, 1, false);
  SetColor(10);
  SetBackground(1);
  SendLine(post_.PostText);
  MinutesLeftNotice();
  CleanText(post_.PostText, kCallerText);
  SetColor(26);
  SetBackground(0);
  CursorTo(kNoticeRow, 1, false);
  SendText(std::string(1, cp437::kSquareMark));
  SetColor(15);
  SendText(" Saving AutoMessage.");
  ClearToLineEnd();
  CursorTo(kNoticeRow, 22, false);
  clock_.WaitLimit = settings_.QuickMode ? 0 : 2;
  SendLine("");
}

// The log's boxed entry and the store's newest record, dated now, under one hold of the lock;
// tried again while the folder is out of reach. A post that cannot be saved ends the visit
// through the error trap, and the caller is told.
void Door::WritePost() {
  LoggedChange save = PostChange(store_, options_.dir, platform_.Time().Now(),
                                 StorePosterName(caller_.FullFirstName, caller_.FullLastName),
                                 LogPosterName(caller_.FullFirstName, caller_.FullLastName),
                                 post_.PostText, boardShowCount_);
  try {
    TryLogged(save, "a post");
  } catch (const FileError&) {
    ShowNotSaved();
    throw;
  }
}

void Door::ShowNotSaved() {
  SetColor(28);
  SetBackground(0);
  CursorTo(kNoticeRow, 1, false);
  SendText(std::string(1, cp437::kSquareMark));
  SetColor(15);
  SendText(" Sorry, your AutoMessage could not be saved.");
  ClearToLineEnd();
  CursorTo(kNoticeRow + 1, 1, false);
}

bool Door::ScanPost() {
  const auto& off = settings_.ScanOff;
  const bool anyCategory = !off[1] || !off[2] || !off[3] || !off[4];
  if (!anyCategory && filter_.CustomWords.empty()) return false;
  SetColor(12);
  CursorTo(kNoticeRow, 1, false);
  SendText(std::string(1, cp437::kSquareMark));
  SetColor(15);
  SendText(" Scanning for Illegal Posts");
  const int dots = Screen().Col();
  ClearToLineEnd();
  CursorTo(kNoticeRow, dots, false);
  post_.ScanText += ' ';
  const ScanVerdict verdict = ScanForWords(filter_, off, post_.ScanText);
  SendText(std::string(verdict.builtInDots, '.'));
  for (int i = 0; i < verdict.customDots; ++i) {
    if (Screen().Col() > kLastDotColumn) {
      CursorTo(kNoticeRow, dots, false);
      ClearToLineEnd();
      CursorTo(kNoticeRow, dots, false);
    }
    SendText(".");
  }
  if (verdict.category != 0) {
    post_.HitCategory = verdict.category;
    post_.hitStart = verdict.hit.start;
    post_.hitLength = verdict.hit.length;
    return true;
  }
  Delay(0.1);
  post_.HitCategory = 0;
  return false;
}

}  // namespace brim
