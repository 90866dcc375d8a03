// The text file viewer: the door's files page by page, their statistics, and the offer to
// delete them.

#include "shared/text.h"
#include "utilities/utilities.h"

namespace brim {

namespace {

// Lines shown at most; the statistics still count every line.
constexpr size_t kViewerLineLimit = 100000;

struct ShownLine {
  std::string text;  // as it appears: tabs expanded, cut to the screen's width
  int color;
  bool blank;  // nothing but blanks
};

// The rule total = real + blank holds because Count raises total and one of the others together,
// and ViewTextFile adds all three when it merges the lines beyond the limit.
struct LineCounts {
  long long total = 0, real = 0, blank = 0;
  void Count(bool isBlank) {
    ++total;
    ++(isBlank ? blank : real);
  }
};

struct ViewedFile {
  std::vector<ShownLine> lines;
  LineCounts beyond;  // the lines after the shown ones
};

// Lines whose first character (after blanks) is a control or high character stand out.
int LineColor(const std::string& stripped) {
  // An empty or all-blank line is judged as a space, so it gets the ordinary color 15.
  const auto first = static_cast<unsigned char>(stripped.empty() ? ' ' : stripped[0]);
  return (first < 32 || first > 126) && first != kTab ? 11 : 15;
}

std::string ShownText(std::string_view line) {
  // Only one form feed at each end is dropped; any inside the line is kept as a character.
  if (!line.empty() && line.front() == '\f') line.remove_prefix(1);
  if (!line.empty() && line.back() == '\f') line.remove_suffix(1);
  std::string shown;
  for (char ch : line) {
    if (shown.size() >= LocalScreen::kCols) break;
    if (ch == kTab) {
      // Fills up to the next tab stop: with n cells past the last stop it adds kTabWidth - n
      // blanks, and a full kTabWidth when already on a stop.
      shown.append(LocalScreen::kTabWidth - shown.size() % LocalScreen::kTabWidth, ' ');
    } else {
      shown += ch;
    }
  }
  // A tab near the right edge can push the text past the width after the check in the loop, so it
  // is cut here.
  return Left(shown, LocalScreen::kCols);
}

ViewedFile ReadViewedFile(const std::filesystem::path& file) {
  ViewedFile viewed;
  RedoWhenStale([&] {
    // A repeated read starts from nothing; otherwise the lines of the abandoned pass would be
    // shown and counted twice.
    viewed = ViewedFile{};
    ForEachLine(file, kMaxLineBytes, [&](std::string& line) {
      const std::string stripped = TrimBlanks(Upper(line));
      if (viewed.lines.size() < kViewerLineLimit) {
        viewed.lines.push_back({ShownText(line), LineColor(stripped), stripped.empty()});
      } else {
        viewed.beyond.Count(stripped.empty());
      }
      return true;
    });
  });
  return viewed;
}

}  // namespace

UtilStep Utilities::ViewTextFile(const char* fileName) {
  LocalScreen& screen = Screen();
  const std::filesystem::path file = dir_ / fileName;
  FileVersion version;
  ViewedFile viewed;
  // Size and lines are taken in the same try, so a repeat after an outage renews both and the
  // statistics don't mix two tries.
  ThroughOutage([&](bool) {
    version = StatFile(file);
    if (!version.exists) throw FileError(std::string("cannot open ") + fileName);
    viewed = ReadViewedFile(file);
  });

  const int lastRow = FindBottomRow();
  // The pause grows with the screen: with lastRow 24 it is 73 seconds.
  const MonoMs pauseMs = (3 * lastRow + 1) * 1000LL;
  screen.SetColors(15, 0);
  screen.Clear();
  Put(15, "Viewing ASCII File...");
  DrawRule();
  enum class Mode { Normal, End, Auto } mode = Mode::Normal;
  int left = lastRow - 2;
  LineCounts read;
  bool stopped = false;
  for (const ShownLine& line : viewed.lines) {
    read.Count(line.blank);
    Put(line.color, line.text);
    screen.NewLine();
    // End mode holds the countdown still, so the text runs on without pauses until End is pressed
    // again.
    if (mode != Mode::End) --left;
    // Doesn't wait: with no key pressed, the empty key matches none of the tests below.
    const Key key = platform_.Keys().ReadKey();
    if (key == Key(1, kEscape)) {
      stopped = true;
      break;
    }
    if (IsExtended(key, scan::kEnd)) mode = mode == Mode::End ? Mode::Normal : Mode::End;
    if (IsExtended(key, scan::kHome)) mode = mode == Mode::Auto ? Mode::Normal : Mode::Auto;
    if (left < 1) {
      screen.ShowCursor(false);
      Put(13, "[Press Any Key]");
      const MonoMs deadline = Now().mono + (mode == Mode::Auto ? 1000 : pauseMs);
      // The key that ends the pause is left in the queue. The next line's ReadKey takes it, so
      // Escape pressed here stops after one more line.
      while (!platform_.Keys().KeyWaiting() && Now().mono < deadline) {
        WaitUntil(deadline, kWakeKeys);
      }
      screen.MoveToColumn(1);
      // Fifteen blanks cover exactly the prompt, and the next line is written over them.
      screen.Write(std::string(15, ' '));
      screen.MoveToColumn(1);
      left = lastRow - 3;
    }
  }
  // After Escape the lines beyond the limit are left out, so the statistics cover just what was
  // shown.
  if (!stopped && viewed.beyond.total > 0) {
    Put(12, "(Only the first " + IntegerText(kViewerLineLimit) + " lines are shown.)");
    screen.NewLine();
    read.total += viewed.beyond.total;
    read.real += viewed.beyond.real;
    read.blank += viewed.beyond.blank;
  }

  DrawRule();
  Put(15, "File Size: " + IntegerText(version.size) + " Bytes (Total:" + IntegerText(read.total) +
              "  Real:" + IntegerText(read.real) + "  Blank:" + IntegerText(read.blank) +
              "  Lines Read)");
  screen.NewLine();
  DrawRule();
  // Remembers the row below the statistics, because blanking the row under lastRow moves the
  // cursor away.
  const int row = screen.Row();
  screen.SetColors(7, 0);
  screen.MoveTo(lastRow + 1, 1);
  screen.Write(std::string(78, ' '));
  std::string answer;
  while (answer != "Y" && answer != "N") {
    screen.MoveTo(row, 1);
    answer = LineInput(1, "Delete this file (Y/[N])", "N");
  }
  if (answer == "Y") {
    ThroughOutage([&](bool) {
      // Taken inside the operation, so each try acquires the lock itself.
      DirLock lock(dir_);
      RemoveFile(file);
    });
  }
  return UtilStep::ReturnToBoard;
}

}  // namespace brim
