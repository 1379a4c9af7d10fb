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

const nlohmann::json& missionRow(const nlohmann::json& report, const std::string& name) {
  static const nlohmann::json none;
  for (const nlohmann::json& row : report["missions"])
    if (row["name"] == name) return row;
  return none;
}

// The real binary on a fresh data folder: the missions panel by mouse, the first start's challenge claimed; a later
// start keeps the claim, pays the next challenge and doubles the one after for a video.
TEST(MissionsPanelRun, TheFirstStartIsClaimedOnceAndALaterStartDoublesForAVideo) {
  const auto dir = freshTempFolder("leapling_missions_");
  const auto data = dir / "data";
  const nlohmann::json first =
      runBinary(data, dir / "first.json",
                "--frames 60 --input '" LEAPLING_FIXTURE_DIR "/menu_missions_claim.txt' --screenshot '" +
                    (dir / "missions.png").string() + "'");
  ASSERT_TRUE(first.contains("saved")) << first.dump();
  EXPECT_EQ(first["saved"]["missionplay_start_mission0"], 1);
  EXPECT_EQ(first["saved"]["missions_claimed_total"], 1);
  EXPECT_EQ(first["saved"]["coins"], 50);
  EXPECT_EQ(first["saved"]["coins_total"], 50);
  EXPECT_EQ(first["menu"]["shown"], nlohmann::json::array({"panelMission"}));
  ASSERT_EQ(first["missions"].size(), 8u) << first["missions"].dump();
  const nlohmann::json& row = missionRow(first, "play_start_mission");
  EXPECT_EQ(row["challenge"], 1);
  EXPECT_EQ(row["claimable"], false);
  EXPECT_EQ(row["button"], "not_yet");
  EXPECT_EQ(missionRow(first, "coins_mission")["challenge"], 0);
  EXPECT_EQ(first["errors"], 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "missions.png"));

  // Nine starts so far: this one is the tenth, past the next two challenges.
  Preferences::open(data.string())->setInt("playstarts", 9);
  const nlohmann::json later = runBinary(data, dir / "later.json",
                                         "--frames 90 --videos complete --input '" LEAPLING_FIXTURE_DIR
                                         "/menu_missions_x2.txt'");
  ASSERT_TRUE(later.contains("saved")) << later.dump();
  const nlohmann::json& saved = later["saved"];
  EXPECT_EQ(saved["coins"], 50);  // the first challenge is not paid again
  EXPECT_EQ(saved["hearts"], 5 + 1);
  EXPECT_EQ(saved["diamonds"], 10 + 2 * 5);
  EXPECT_EQ(saved["missionplay_start_mission1"], 1);
  EXPECT_EQ(saved["missionplay_start_mission2"], 1);
  EXPECT_EQ(saved["missions_claimed_total"], 3);
  EXPECT_EQ(missionRow(later, "play_start_mission")["button"], "all_claimed");
  EXPECT_EQ(later["errors"], 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace leap
