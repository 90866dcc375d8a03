// Where watchers look for doors' console sockets.

#include "platform/console/console_place.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace brim {
namespace {

// Root's search takes in the folder of every user, however long the uid: the accounts of a
// directory service (SSSD's, say) have uids of ten digits.
TEST(ConsolePlace, RootLooksInTheFolderOfEveryUserInTheOrderOfTheirUids) {
  if (geteuid() != 0) GTEST_SKIP() << "root's search";
  std::optional<std::string> runtime;
  if (const char* set = std::getenv("BRIMQUIL_RUNTIME_DIR")) runtime = set;
  unsetenv("BRIMQUIL_RUNTIME_DIR");
  const auto pid = static_cast<uid_t>(getpid());
  const std::string local = "/tmp/brimquil-" + std::to_string(20000 + pid % 10000);
  const std::string directory = "/tmp/brimquil-" + std::to_string(4000000000u + pid);
  const std::string other = directory + "x";
  for (const std::string& folder : {local, directory, other}) {
    std::filesystem::create_directory(folder);
  }

  const std::vector<std::string> folders = RuntimeFoldersToSearch();
  const auto at = [&](const std::string& folder) {
    return std::find(folders.begin(), folders.end(), folder) - folders.begin();
  };
  EXPECT_LT(at(local), at(directory));
  EXPECT_LT(at(directory), static_cast<long>(folders.size()));
  EXPECT_EQ(at(other), static_cast<long>(folders.size()));

  for (const std::string& folder : {local, directory, other}) std::filesystem::remove(folder);
  if (runtime) setenv("BRIMQUIL_RUNTIME_DIR", runtime->c_str(), 1);
}

}  // namespace
}  // namespace brim
