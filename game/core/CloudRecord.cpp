#include "game/core/CloudRecord.hpp"

#include "game/core/PlayerPrefsHandler.hpp"

namespace leap {
namespace {

using P = PlayerPrefsHandler;

CloudField intField(std::string name, int (P::*get)()) {
  return {std::move(name), CloudFieldType::Int, [get](P& p) { return AccountDocument((p.*get)()); }};
}
CloudField floatField(std::string name, float (P::*get)()) {
  return {std::move(name), CloudFieldType::Float,
          [get](P& p) { return AccountDocument(static_cast<double>((p.*get)())); }};
}
CloudField boolField(std::string name, bool (P::*get)()) {
  return {std::move(name), CloudFieldType::Bool, [get](P& p) { return AccountDocument((p.*get)()); }};
}
CloudField textField(std::string name, std::string (P::*get)()) {
  return {std::move(name), CloudFieldType::Text, [get](P& p) { return AccountDocument((p.*get)()); }};
}

std::vector<CloudField> makeFields() {
  std::vector<CloudField> f;
  f.push_back(intField("hearts", &P::GetHearts));
  f.push_back(intField("diamonds", &P::GetDiamonds));
  f.push_back(intField("enemies", &P::GetKilledEnemies));
  f.push_back(intField("destroyed_boxes", &P::GetDestroyedBoxes));
  f.push_back(floatField("music_volume", &P::GetMusicVolume));
  f.push_back(floatField("sound_volume", &P::GetSoundVolume));
  f.push_back(intField("locale", &P::GetLanguage));
  for (int level = 0; level <= kCloudRecordLastLevel; ++level)
    for (int star = 0; star < 3; ++star)
      f.push_back({P::PlayerStarKey(0, level, star), CloudFieldType::Int,
                   [level, star](P& p) { return AccountDocument(p.HasPlayerStar(0, level, star)); }});
  f.push_back(intField("level_stars_amount_collected_overall", &P::GetLevelStarsAmountCollectedOverall));
  f.push_back(intField("notifications", &P::GetNotifications));
  f.push_back(intField("show_effects", &P::GetShowEffectsValue));
  f.push_back(intField("coins", &P::GetCoins));
  f.push_back(intField("coins_total", &P::GetCoinsTotal));
  f.push_back(intField("shoot_total", &P::GetShootTotal));
  f.push_back(intField("playstarts", &P::GetPlayStarts));
  f.push_back(intField("score_total", &P::GetScoreTotal));
  f.push_back(intField("death_total", &P::GetDeathsTotal));
  f.push_back(intField("missions_claimed_total", &P::GetMissionsClaimedTotal));
  f.push_back(intField("ammo", &P::GetAmmo));
  for (int level = 0; level <= kCloudRecordLastLevel; ++level)
    f.push_back({P::LevelCompletedKey(0, level), CloudFieldType::Int,
                 [level](P& p) { return AccountDocument(p.HasLevelCompleted(0, level)); }});
  for (const CloudMission& m : cloudRecordMissions())
    for (int i = 0; i < m.steps; ++i)
      f.push_back({P::MissionKey(m.name, i), CloudFieldType::Bool,
                   [name = std::string(m.name), i](P& p) { return AccountDocument(p.HasClaimedMissionReward(name, i)); }});
  f.push_back(textField("last_heart_reward", &P::GetLastHeartReward));
  f.push_back(textField("selected_level_items_1", &P::GetSelectedLevelItems1));
  f.push_back(textField("selected_level_items_2", &P::GetSelectedLevelItems2));
  f.push_back(textField("selected_level_items_3", &P::GetSelectedLevelItems3));
  f.push_back(textField("selected_level_items_4", &P::GetSelectedLevelItems4));
  f.push_back(textField("auth_type_play_fab", &P::GetAuthType));
  f.push_back({"last_display_name_change", CloudFieldType::Long,
               [](P& p) { return AccountDocument(p.GetLastDisplayNameChangedTime()); }});
  f.push_back(boolField("first_game_start", &P::IsFirstGameStart));
  f.push_back(intField("green_arrow_current_upgrade_level_for_attack", &P::GetGreenArrowCurrentUpgradeLevelForAttack));
  f.push_back(intField("green_arrow_current_upgrade_level_for_firerate", &P::GetGreenArrowCurrentUpgradeLevelForFirerate));
  f.push_back(intField("green_arrow_current_upgrade_level_for_speed", &P::GetGreenArrowCurrentUpgradeLevelForSpeed));
  f.push_back(intField("selected_weapon", &P::GetSelectedWeapon));
  f.push_back(intField("mask_dude_current_upgrade_level_for_health", &P::GetMaskDudeCurrentUpgradeLevelForHealth));
  f.push_back(intField("mask_dude_current_upgrade_level_for_jump", &P::GetMaskDudeCurrentUpgradeLevelForJump));
  f.push_back(intField("mask_dude_current_upgrade_level_for_speed", &P::GetMaskDudeCurrentUpgradeLevelForSpeed));
  f.push_back(intField("ninja_frog_current_upgrade_level_for_health", &P::GetNinjaFrogCurrentUpgradeLevelForHealth));
  f.push_back(intField("ninja_frog_current_upgrade_level_for_jump", &P::GetNinjaFrogCurrentUpgradeLevelForJump));
  f.push_back(intField("ninja_frog_current_upgrade_level_for_speed", &P::GetNinjaFrogCurrentUpgradeLevelForSpeed));
  f.push_back(intField("pink_man_current_upgrade_level_for_health", &P::GetPinkManCurrentUpgradeLevelForHealth));
  f.push_back(intField("pink_man_current_upgrade_level_for_jump", &P::GetPinkManCurrentUpgradeLevelForJump));
  f.push_back(intField("pink_man_current_upgrade_level_for_speed", &P::GetPinkManCurrentUpgradeLevelForSpeed));
  f.push_back(intField("virtual_guy_current_upgrade_level_for_health", &P::GetVirtualGuyCurrentUpgradeLevelForHealth));
  f.push_back(intField("virtual_guy_current_upgrade_level_for_jump", &P::GetVirtualGuyCurrentUpgradeLevelForJump));
  f.push_back(intField("virtual_guy_current_upgrade_level_for_speed", &P::GetVirtualGuyCurrentUpgradeLevelForSpeed));
  f.push_back(intField("selected_hero", &P::GetSelectedHero));
  f.push_back(intField("item_plus_time", &P::GetItemPlusTimeAmount));
  f.push_back(intField("item_gravity_coins", &P::GetItemGravityCoinsAmount));
  f.push_back(intField("item_super", &P::GetItemSuperAmount));
  f.push_back(intField("item_Speed", &P::GetItemSpeedAmount));
  f.push_back(intField("item_shield", &P::GetItemShieldAmount));
  f.push_back(intField("item_magnet", &P::GetItemMagnetAmount));
  f.push_back(intField("item_freeze", &P::GetItemFreezeAmount));
  f.push_back(intField("item_feather", &P::GetItemFeatherAmount));
  f.push_back(boolField("tiktok_clicked", &P::HasClickedTiktok));
  f.push_back(boolField("facebook_clicked", &P::HasClickedFacebook));
  f.push_back(boolField("twitter_clicked", &P::HasClickedTwitter));
  f.push_back(boolField("discord_clicked", &P::HasClickedDiscord));
  f.push_back(boolField("tumblr_clicked", &P::HasClickedTumblr));
  f.push_back(boolField("instagram_clicked", &P::HasClickedInstagram));
  f.push_back(boolField("pinterest_clicked", &P::HasClickedPinterest));
  f.push_back(boolField("youtube_clicked", &P::HasClickedYouTube));
  // The record names the lootbox counts without the store's underscore.
  for (int t = 0; t < 5; ++t)
    f.push_back({std::string(P::lootboxAmount) + std::to_string(t), CloudFieldType::Int,
                 [t](P& p) { return AccountDocument(p.GetLootboxAmount(t)); }});
  f.push_back(boolField("vip", &P::IsVip));
  return f;
}

}  // namespace

const std::vector<CloudMission>& cloudRecordMissions() {
  static const std::vector<CloudMission> missions = {
      {"coins_mission", 7},       {"death_mission", 2},         {"score_mission", 11}, {"shoot_mission", 2},
      {"kills_mission", 8},       {"play_start_mission", 3},    {"box_destroyed_mission", 7},
      {"claim_mission", 2},
  };
  return missions;
}

const std::vector<CloudField>& cloudRecordFields() {
  static const std::vector<CloudField> fields = makeFields();
  return fields;
}

AccountDocument buildCloudRecord(PlayerPrefsHandler& store) {
  AccountDocument record = AccountDocument::object();
  for (const CloudField& f : cloudRecordFields()) record[f.name] = f.read(store);
  return record;
}

}  // namespace leap
