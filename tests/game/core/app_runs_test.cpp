// Two runs of the game in one process (as the benchmarks make them), each on its own data folder: the second run
// works on its own saved data, never on what the first run closed, and its report reads as a first run's would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/App.hpp"
#include "engine/content/Paths.hpp"
#include "engine/core/Log.hpp"
#include "tests/TestFolders.hpp"

namespace leap {
namespace {

nlohmann::json runHeadless(const std::string& scene, const std::filesystem::path& data,
                           const std::filesystem::path& report) {
  AppOptions o;
  o.headless = true;
  o.frames = 30;
  o.scene = scene;
  o.dataDir = data.string();
  o.report = report.string();
  o.seed = 7;
  EXPECT_EQ(App(o).run(), 0) << scene;
  std::ifstream in(report);
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << scene;
  return j;
}

// The menu opens the store on the first folder's saved data; the second run's report reads the shop (the level's
// shop and the menu's).
TEST(AppRuns, ASecondRunOnAnotherDataFolderReportsItsOwnShop) {
  const std::string oldDataDir = Paths::dataDir();
  const std::filesystem::path root = freshTempFolder("leapling_two_runs_");
  for (const char* second : {"Level_1_1", "Menu"}) {
    SCOPED_TRACE(std::string("Menu then ") + second);
    const std::string tag = second;
    const nlohmann::json first = runHeadless("Menu", root / ("a_" + tag), root / ("a_" + tag + ".json"));
    const nlohmann::json again = runHeadless(second, root / ("b_" + tag), root / ("b_" + tag + ".json"));
    ASSERT_TRUE(again.contains("shop"));
    if (!again["shop"].is_object()) continue;  // a scene without a shop
    EXPECT_EQ(again["shop"]["unfinished"], 0);
    if (tag == "Menu") {
      EXPECT_EQ(again["shop"]["store"], first["shop"]["store"]);
      EXPECT_EQ(again["shop"]["rows"], first["shop"]["rows"]);
      EXPECT_FALSE(again["shop"]["rows"].empty());
    }
  }
  Log::setFile("");
  Paths::setDataDir(oldDataDir);
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace leap
