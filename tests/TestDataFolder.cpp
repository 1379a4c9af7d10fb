// Each test process plays on a fresh data folder of its own: no test writes into the player's saved data, and
// tests run in parallel never share a store or its key.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/content/Paths.hpp"

namespace leap {
namespace {

class TestDataFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "leapling-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    dir_ = pattern;
    Paths::setDataDir(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::string dir_;
};

[[maybe_unused]] ::testing::Environment* const kTestDataFolder =
    ::testing::AddGlobalTestEnvironment(new TestDataFolder);

}  // namespace
}  // namespace leap
