// The sysop's own filter words from "BQFILTER.DAT", listed on the local screen in two columns
// as they are taken.

#include "door/door.h"
#include "shared/cp437.h"
#include "shared/text.h"

namespace brim {

void Door::LoadFilterFile() {
  LocalScreen& screen = Screen();
  filter_.CustomWords.clear();
  LocalSearchNote(kFilterFileName);
  screen.NewLine();
  const auto file = options_.dir / kFilterFileName;
  bool present = false;
  ThroughOutage([&](bool) { present = ProbeFile(options_.dir, file); });
  if (!present) return;
  LocalNote(" Reading BQFILTER.DAT...");
  screen.NewLine();
  FilterFileReader reader;
  ThroughOutage([&](bool) {
    RedoWhenStale([&] {
      reader = FilterFileReader{};
      ForEachLine(file, kMaxLineBytes, [&reader](std::string& line) { return reader.Take(line); });
    });
  });
  const std::vector<std::string>& words = reader.Words();
  for (size_t i = 0; i < words.size(); ++i) ListFilterWord(static_cast<int>(i) + 1, words[i]);
  if (words.size() % 2 == 1) screen.NewLine();
  if (reader.LowMemory()) {
    screen.SetForeground(28);
    screen.Write(std::string(1, cp437::kSquareMark));
    screen.SetForeground(15);
    screen.WriteLine(
        " Low Memory for BQFILTER.DAT Data:" + NumberText(static_cast<double>(reader.FreeBytes())) +
        " bytes [Reading Aborted]");
    Delay(0.5);
  }
  filter_.CustomWords = reader.TakeWords();
}

// Odd numbers at column 3, even ones at column 42 of the same row, which then ends.
void Door::ListFilterWord(int number, const std::string& word) {
  LocalScreen& screen = Screen();
  const int col = number % 2 == 1 ? 3 : 42;
  screen.MoveToColumn(col);
  screen.SetForeground(15);
  screen.Write(RightAligned(IntegerText(number), 3));
  screen.SetForeground(7);
  screen.Write(" - ");
  screen.SetForeground(10);
  screen.Write("[");
  screen.SetForeground(14);
  screen.Write(word);
  screen.SetForeground(10);
  screen.Write("]");
  if (col == 42) screen.NewLine();
}

}  // namespace brim
