#include "support/util_scenario.h"

namespace brim::test {

UtilScenario::UtilScenario() = default;

std::vector<Key> Typed(std::string_view text) {
  std::vector<Key> keys;
  for (char ch : text) keys.emplace_back(1, ch);
  return keys;
}

void UtilScenario::Script(std::vector<std::pair<std::string, std::string>> steps) {
  for (auto& [text, keys] : steps) platform.OnScreenKeys(text, Typed(keys));
}

Utilities& UtilScenario::Util() {
  if (!util) util = std::make_unique<Utilities>(platform, WorkDir(dir.Path()));
  return *util;
}

int UtilScenario::Run() {
  return Util().Run();
}

int UtilScenario::RowShowing(std::string_view text) const {
  for (int row = 1; row <= LocalScreen::kRows; ++row) {
    if (platform.screen.RowText(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

}  // namespace brim::test
