// Every door these tests start puts its console socket in a folder of this test process, never
// in /run/brimquil or /tmp/brimquil-<uid>, which parallel runs would share.

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace brim::test {
namespace {

class RuntimeFolder final : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ = std::make_unique<TempDir>();
    setenv("BRIMQUIL_RUNTIME_DIR", folder_->Path().c_str(), 1);
  }
  void TearDown() override { folder_.reset(); }

 private:
  std::unique_ptr<TempDir> folder_;
};

const auto* const kRuntimeFolder = ::testing::AddGlobalTestEnvironment(new RuntimeFolder);

}  // namespace
}  // namespace brim::test
