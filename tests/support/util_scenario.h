#pragma once
// A whole utilities run in process, on the test platform, in a fresh temporary directory.

#include <memory>
#include <string>
#include <vector>

#include "support/fake_platform.h"
#include "support/scenario.h"
#include "utilities/utilities.h"

namespace brim::test {

struct UtilScenario {
  UtilScenario();

  void Write(std::string_view name, std::string_view bytes) {
    WriteBytes(dir.Path() / name, bytes);
  }
  std::string Read(std::string_view name) const { return ReadBytes(dir.Path() / name); }
  bool Exists(std::string_view name) const { return std::filesystem::exists(dir.Path() / name); }

  // Types each key as soon as the screen shows the text before it: {"Your Choice", "A"}, ...
  // A text of "" types at once, after the previous step.
  void Script(std::vector<std::pair<std::string, std::string>> steps);
  // The utilities object, built on first use.
  Utilities& Util();
  // Runs from start-up to the end; returns the exit code.
  int Run();
  // The screen row that shows text, 0 when none does.
  int RowShowing(std::string_view text) const;

  TempDir dir;
  FakePlatform platform;
  std::unique_ptr<Utilities> util;
};

// Store lines "P<from>" to "P<to>", each with the text "t", dated 01-05-1996.
std::string StoreLines(int from, int to);

// Keys of a typed text, one a byte.
std::vector<Key> Typed(std::string_view text);

// A screen row written with stand-ins for the line characters: '=' a horizontal line, '!' a
// vertical one, '{' and '}' the joints down and up, '+' a cross, '*' the square mark.
std::string Glyphs(std::string_view text);
// The row's text without its trailing blanks.
std::string RowTrimmed(const FakePlatform& platform, int row);
// Every row of the screen so, from row 1.
std::vector<std::string> RowsTrimmed(const FakePlatform& platform);
// The number (from 1) of the first row that reads exactly text, 0 when none does.
int RowReading(const std::vector<std::string>& rows, std::string_view text);

}  // namespace brim::test
