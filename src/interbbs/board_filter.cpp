/*
 * Builds a board's word filter from the configured switches and the sysop's word file, and tests
 * texts and names against it. LoadBoardFilter first lets FilterForSwitches mark the built-in
 * categories that are off, then adds the custom words if their file is there. The two category
 * functions only read the finished filter.
 */
#include "interbbs/board_filter.h"

#include "shared/config_file.h"
#include "shared/text.h"

namespace brim::ftn {

BoardFilter FilterForSwitches(std::string_view switches) {
  BoardFilter filter;
  Tokenizer words;
  const std::string upper = Upper(switches);
  for (std::string word = words.NextToken(upper, kSwitchDelimiters); !word.empty();
       word = words.NextToken("", kSwitchDelimiters)) {
    if (word == "?" || word == "HELP") break;  // the door reads no further either
    for (int k = 1; k <= kBuiltInCategories; ++k) {
      const std::string digit = std::to_string(k);
      // A bare "R" or "RULE" matches on every k and turns all built-in categories off; "R2" only
      // the second.
      if (word == "R" || word == "RULE" || word == "R" + digit || word == "RULE" + digit) {
        filter.scanOff[k] = true;
      }
    }
  }
  filter.boardShowCount = BoardShowCount(SwitchesHideNames(switches));
  return filter;
}

BoardFilter LoadBoardFilter(const WorkDir& dir) {
  BoardFilter filter = FilterForSwitches(ReadConfigFile(dir).commandLine);
  const auto file = dir / kFilterFileName;
  if (!ProbeFile(dir, file)) return filter;
  FilterFileReader reader;
  RedoWhenStale([&] {
    // A repeated read starts with an empty reader, so no word is taken twice.
    reader = FilterFileReader{};
    ForEachLine(file, kMaxLineBytes, [&reader](std::string& line) { return reader.Take(line); });
  });
  filter.list.CustomWords = reader.TakeWords();
  return filter;
}

int FilterCategory(const BoardFilter& filter, std::string_view text) {
  return ScanForWords(filter.list, filter.scanOff, FoldText(text, false) + " ").category;
}

// Names are held only against the custom words, whatever the switches say.
int NameCategory(const BoardFilter& filter, std::string_view name) {
  std::array<bool, 5> builtInOff;
  builtInOff.fill(true);
  return ScanForWords(filter.list, builtInOff, FoldText(name, false) + " ").category;
}

}  // namespace brim::ftn
