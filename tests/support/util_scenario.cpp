/*
 * Backs a test scenario that drives the utilities in process. Script queues screen texts and the
 * keys to type at each with the fake platform, and Run then plays them through the utilities that
 * Util builds on that platform and the temporary directory. Afterwards the row helpers read the
 * platform's screen, so a script must be queued before Run. Row numbers start at 1, which leaves 0
 * free to mean that no row matched.
 */
#include "support/util_scenario.h"

#include "shared/cp437.h"

namespace brim::test {

UtilScenario::UtilScenario() = default;

std::string StoreLines(int from, int to) {
  std::string bytes;
  for (int i = from; i <= to; ++i) bytes += StoreLine("P" + std::to_string(i), "t");
  return bytes;
}

std::vector<Key> Typed(std::string_view text) {
  std::vector<Key> keys;
  for (char ch : text) keys.emplace_back(1, ch);
  return keys;
}

void UtilScenario::Script(std::vector<std::pair<std::string, std::string>> steps) {
  for (auto& [text, keys] : steps) platform.OnScreenKeys(text, Typed(keys));
}

Utilities& UtilScenario::Util() {
  // Built late, so a test can write its files into dir first; later calls return the same object.
  if (!util) util = std::make_unique<Utilities>(platform, WorkDir(dir.Path()));
  return *util;
}

int UtilScenario::Run() {
  return Util().Run();
}

std::string Glyphs(std::string_view text) {
  std::string out(text);
  // One byte replaces one byte, so columns keep their places.
  for (char& ch : out) {
    switch (ch) {
      case '=':
        ch = cp437::kLightHorizontal;
        break;
      case '!':
        ch = cp437::kLightVertical;
        break;
      case '{':
        ch = cp437::kLightDownHorizontal;
        break;
      case '}':
        ch = cp437::kLightUpHorizontal;
        break;
      case '+':
        ch = cp437::kLightCross;
        break;
      case '*':
        ch = cp437::kSquareMark;
        break;
      default:
        break;
    }
  }
  return out;
}

std::string RowTrimmed(const FakePlatform& platform, int row) {
  std::string text = platform.screen.RowText(row);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::string> RowsTrimmed(const FakePlatform& platform) {
  std::vector<std::string> rows;
  for (int row = 1; row <= LocalScreen::kRows; ++row) rows.push_back(RowTrimmed(platform, row));
  return rows;
}

int RowReading(const std::vector<std::string>& rows, std::string_view text) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i] == text) return static_cast<int>(i) + 1;
  }
  return 0;
}

int UtilScenario::RowShowing(std::string_view text) const {
  for (int row = 1; row <= LocalScreen::kRows; ++row) {
    if (platform.screen.RowText(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

}  // namespace brim::test
