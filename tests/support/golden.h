#pragma once
// Golden files: what the caller and the sysop see, kept under tests/golden/ in a readable
// form. Run a test with BRIM_UPDATE_GOLDEN=1 to write the files anew, then review the diff.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/console/local_screen.h"
#include "support/scenario.h"

namespace brim::test {

// Caller bytes: printable ASCII as is, the drawing characters the door uses as their Unicode
// forms, ESC as "\e", a backslash as "\\", any other byte as "\xNN"; a line break after LF.
std::string ReadableBytes(std::string_view bytes);

// Rows of the local screen: per row its cells up to the last non-blank (drawing characters as
// in ReadableBytes, a backslash as itself), then a line with the foreground of each cell (0-9
// and a-v for 10-31, "." under a blank).
std::string ReadableScreen(const LocalScreen& screen, int firstRow, int lastRow);

#ifdef BRIM_SOURCE_DIR
inline void ExpectGolden(const std::string& name, const std::string& actual) {
  const std::filesystem::path file = std::filesystem::path(BRIM_SOURCE_DIR) / "tests/golden" / name;
  if (std::getenv("BRIM_UPDATE_GOLDEN")) {
    std::filesystem::create_directories(file.parent_path());
    WriteBytes(file, actual);
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(file))
      << file << " is missing; run with BRIM_UPDATE_GOLDEN=1";
  EXPECT_EQ(ReadBytes(file), actual) << "differs from " << file;
}
#endif

}  // namespace brim::test
