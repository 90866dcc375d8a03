// Start-up: the banner on the bottom row, the title, and the note files folded into the store.

#include "platform/console/banner_sweep.h"
#include "shared/store.h"
#include "utilities/note_files.h"
#include "utilities/title_art.h"
#include "utilities/utilities.h"

namespace brim {

namespace {

// The banner sweep's pace: one position a frame, so the bright band is seen to run.
constexpr MonoMs kSweepFrameMs = 8;

}  // namespace

// The order matters: seeding precedes the sweep, which draws a random color, and the settings are
// read before the title and rule that use their colors. Notes are folded in before the store is
// probed, so the probe sees the result.
UtilStep Utilities::StartUtilities() {
  LocalScreen& screen = Screen();
  screen.ResetScrollRegion();
  screen.SetColors(8, 0);
  screen.ClearAll();
  screen.MoveTo(1, 1);
  Seed();
  BannerSweep();
  // Must come before the settings are read, since it resets them as well.
  state_ = UtilState{};
  ThroughOutage([&](bool) { state_.config = ReadConfigFile(dir_); });
  screen.MoveTo(1, 1);
  DrawTitleArt(TitleFont::Block);
  DrawRule();
  ImportNotes();
  ShowSearching(kStoreFileName);
  bool stored = false;
  ThroughOutage([&](bool) { stored = ProbeFile(dir_, dir_ / kStoreFileName); });
  if (stored) {
    ShowNote(std::string("Reading ") + kStoreFileName + "...");
  }
  return UtilStep::Board;
}

// Draws one frame per banner character, 8 ms apart, so 20 characters take about 160 ms. The band
// color is paired with the one 8 above it, such as 3 with 11.
void Utilities::BannerSweep() {
  LocalScreen& screen = Screen();
  const std::string banner = std::string(">> ") + kShortName + " v" + kVersion + " <<";
  const int row = FindBottomRow() + 1;
  const int band = static_cast<int>(Rnd() * 7) + 1;
  screen.ShowCursor(false);
  for (int step = 0; step < static_cast<int>(banner.size()); ++step) {
    DrawSweepFrame(screen, row, banner, step, band, band + 8);
    WaitUntil(Now().mono + kSweepFrameMs, kWakeNever);
  }
  screen.SetForeground(8);
}

// A row may hold one accent, a fixed number of cells drawn in the third color, with the row's own
// color on both sides. An accent of npos means the row has none.
void Utilities::DrawTitleArt(TitleFont font) {
  const auto& c = state_.config.lineColors;
  for (int row = 1; row <= kTitleArtRows; ++row) {
    size_t accent = std::string::npos;
    const std::string art = TitleArtRow(font, row, &accent);
    const int color = row <= 2 ? c[0] : row == 3 ? c[1] : c[2];
    if (accent == std::string::npos) {
      Put(color, art);
    } else {
      Put(color, art.substr(0, accent));
      Put(c[2], art.substr(accent, kTitleAccentCells));
      Put(color, art.substr(accent + kTitleAccentCells));
    }
    Screen().NewLine();
  }
}

// Each note goes to the front of the store, so of several notes the highest digit ends up first.
void Utilities::ImportNotes() {
  for (int digit = 0; digit <= 9; ++digit) {
    // Kept outside the operation, so a note that is tried again is announced once.
    bool shown = false;
    ThroughOutage([&](bool again) {
      ImportNoteFile(
          dir_, digit,
          [&] {
            if (shown) return;
            shown = true;
            ShowNote("Adding " + NoteFileName(digit) + " to begining of " + kStoreFileName);
            Screen().NewLine();
          },
          again);
    });
  }
}

}  // namespace brim
