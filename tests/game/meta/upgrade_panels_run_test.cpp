/*
 * Plays scripted mouse input into the real binary and checks the JSON report it writes. Each test
 * seeds a purse in a fresh folder, runs the menu on it, compares the saved keys, then deletes the
 * folder; the heroes test starts a level on the same data before that.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/services/Preferences.hpp"
#include "tests/GameRun.hpp"
#include "tests/TestFolders.hpp"

namespace leap {
namespace {

// The real binary: the heroes panel unlocks, selects and upgrades Ninja Frog by mouse, and the next level plays him.
TEST(HeroesPanelRun, UnlockSelectUpgradeThenPlayTheHero) {
  const auto dir = freshTempFolder("leapling_heroes_");
  const auto data = dir / "data";
  {
    // The inner scope lets go of this handle before the binary starts on the same folder.
    auto prefs = Preferences::open(data.string());
    prefs->setInt("diamonds", 60);
    prefs->setInt("coins", 200);
  }
  const nlohmann::json menu = runBinary(data, dir / "menu.json",
                                        "--frames 150 --input '" LEAPLING_FIXTURE_DIR "/heroes_panel_buy.txt' --screenshot '" + (dir / "menu.png").string() + "'");
  // Must stop here on failure: indexing a const json object with an absent key is undefined
  // behaviour.
  ASSERT_TRUE(menu.contains("saved")) << menu.dump();
  const nlohmann::json& saved = menu["saved"];
  EXPECT_EQ(saved["ninja_frog_unlocked"], 1);
  EXPECT_EQ(saved["selected_hero"], 1);
  // The unlock takes 50 of the 60 diamonds and the first speed level 100 of the 200 coins.
  EXPECT_EQ(saved["diamonds"], 10);
  EXPECT_EQ(saved["coins"], 100);
  EXPECT_EQ(saved["ninja_frog_current_upgrade_level_for_speed"], 1);
  EXPECT_EQ(menu["errors"], 0);

  // No input script this time, so the hero can only come from what the menu run saved.
  const nlohmann::json level = runBinary(data, dir / "level.json", "--frames 60 --scene Level_1_1");
  ASSERT_TRUE(level.contains("level")) << level.dump();
  EXPECT_EQ(level["level"]["hero"]["name"], "NinjaFrog");
  std::filesystem::remove_all(dir);
}

// The real binary: one item level and one weapon level bought by mouse from a seeded purse.
TEST(UpgradePanelsRun, ItemAndWeaponLevelsBoughtFromTheMenu) {
  const auto dir = freshTempFolder("leapling_upgrades_");
  const auto data = dir / "data";
  Preferences::open(data.string())->setInt("coins", 500);
  const nlohmann::json report = runBinary(data, dir / "menu.json",
                                          "--frames 170 --input '" LEAPLING_FIXTURE_DIR "/items_weapons_buy.txt'");
  ASSERT_TRUE(report.contains("saved")) << report.dump();
  const nlohmann::json& saved = report["saved"];
  EXPECT_EQ(saved["item_plus_time_current_upgrade_level_for_amount"], 1);
  EXPECT_EQ(saved["green_arrow_current_upgrade_level_for_firerate"], 1);
  EXPECT_EQ(saved["coins"], 500 - 50 - 100);
  EXPECT_EQ(report["errors"], 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace leap
