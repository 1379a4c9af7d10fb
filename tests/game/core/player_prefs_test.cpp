/*
 * Checks the save store against a real preferences file in a temporary folder, and the catalogue
 * of saved keys against a hand-written table of the format. Most fixture tests go through the
 * store's getters and setters and then read the backend directly, so a value that lives only in
 * the store's cache cannot pass for a saved one. The store comes into being on first use within a
 * world, so whatever a test puts in the file, the environment or the sign-in probe must be there
 * before that first use. Dropping the world and the backend together stands for quitting the game,
 * and the files carry over to the next run.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/content/Paths.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/core/AccountSeam.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SaveNotice.hpp"

namespace leap {

// Reads the language from its wake-up, before a store placed after it in the scene has been enabled.
class EarlyLanguageReader : public Component {
  LEAP_COMPONENT(EarlyLanguageReader)
 public:
  // The -1 means that no wake-up has run yet, so the scene test cannot pass on a reader that was
  // never created. It is static because the test has no pointer to the component that the scene
  // file builds.
  static inline int seen = -1;
  void Awake() override { seen = PlayerPrefsHandler::Instance().GetLanguage(); }
};
LEAP_REGISTER(EarlyLanguageReader) {}

namespace {

namespace fs = std::filesystem;
using Value = Preferences::Value;

// A store over a temporary data folder; restart() ends the run and starts a new one over the same files.
class StoreTest : public ::testing::Test {
 protected:
  // The order matters: the data folder is changed first, then any backend left from before is
  // dropped, so the next use opens a file in the temporary folder and not in the real one.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "leapling-store-XXXXXX").string();
    // mkdtemp overwrites the six X characters in the buffer it is given, which is why the pattern
    // is a modifiable string and why it holds the real folder name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    oldDataDir_ = Paths::dataDir();
    Paths::setDataDir(dir_.string());
    PlayerPrefsHandler::setBackend(nullptr);
    world_ = std::make_unique<World>();
  }
  // The world goes first, and the store with it, while the backend still exists. The folder is
  // deleted last, once the data path no longer points into it.
  void TearDown() override {
    world_.reset();
    PlayerPrefsHandler::setBackend(nullptr);
    // The probe is shared by the whole process. One test makes it answer true, and without this
    // line the tests after it would run as signed in.
    AccountSeam::setSignedInProbe(nullptr);
    Paths::setDataDir(oldDataDir_);
    fs::remove_all(dir_);
  }
  // Looks the store up on each call instead of keeping it, because restart() replaces it. A
  // reference taken before a restart must not be used after it.
  PlayerPrefsHandler& store() { return PlayerPrefsHandler::Instance(); }
  Preferences& backend() { return PlayerPrefsHandler::backend(); }
  // A new run: a fresh world and store, and the preferences file opened again.
  void restart() {
    // Destroyed explicitly first: assigning a new world to the pointer would build the new one
    // while the old one was still alive.
    world_.reset();
    PlayerPrefsHandler::setBackend(nullptr);
    world_ = std::make_unique<World>();
  }
  // Looks at the backend without going through the store, so asking does not save a default as a
  // getter would. An absent key gives nullopt, which equals no Value. The kind counts as well: a
  // stored text "0" does not equal Value(0).
  std::optional<Value> stored(const std::string& key) {
    for (auto& [k, v] : backend().all())
      if (k == key) return v;
    return std::nullopt;
  }

  fs::path dir_;
  std::string oldDataDir_;
  std::unique_ptr<World> world_;
};

// The catalogue as the game's saved format fixes it: key text, kind, default and the accessor pair.
struct ExpectedKey {
  const char* key;
  SavedKind kind;
  // The form of the literal picks the alternative: 0 gives an int, -7.0f a float and "0" a
  // string_view. Variants of different alternatives never compare equal, so writing 0 where the
  // catalogue holds 0.0f fails the test.
  std::variant<int, float, std::string_view> def;
  const char* getter;
  const char* setter;
};
using K = SavedKind;
// Rows are compared by position, so the order is part of the check. The uneven spellings, such as
// item_Speed or SetPlaystarts, are deliberate: a key with changed text would no longer find the
// value that existing saves hold under the old one.
const ExpectedKey kExpected[] = {
    {"hearts", K::Int, 5, "GetHearts", "SetHearts"},
    {"diamonds", K::Int, 10, "GetDiamonds", "SetDiamonds"},
    {"coins", K::Int, 0, "GetCoins", "SetCoins"},
    {"coins_total", K::Int, 0, "GetCoinsTotal", "SetCoinsTotal"},
    {"score_total", K::Int, 0, "GetScoreTotal", "SetScoreTotal"},
    {"death_total", K::Int, 0, "GetDeathsTotal", "SetDeathsTotal"},
    {"enemies", K::Int, 0, "GetKilledEnemies", "SetKilledEnemies"},
    {"destroyed_boxes", K::Int, 0, "GetDestroyedBoxes", "SetDestroyedBoxes"},
    {"shoot_total", K::Int, 0, "GetShootTotal", "SetShootTotal"},
    {"playstarts", K::Int, 0, "GetPlayStarts", "SetPlaystarts"},
    {"missions_claimed_total", K::Int, 0, "GetMissionsClaimedTotal", "SetMissionsClaimedTotal"},
    {"ammo", K::Int, 20, "GetAmmo", "SetAmmo"},
    {"level_stars_amount_collected_overall", K::Int, 0, "GetLevelStarsAmountCollectedOverall",
     "SetLevelStarsAmountCollectedOverall"},
    {"music_volume", K::Float, -7.0f, "GetMusicVolume", "SetMusicVolume"},
    {"sound_volume", K::Float, 0.0f, "GetSoundVolume", "SetSoundVolume"},
    {"locale", K::Language, 10, "GetLanguage", "SetLanguage"},
    {"notifications", K::IntFlag, 1, "GetNotifications", "SetNotifications"},
    {"show_effects", K::IntFlag, 1, "GetShowEffectsValue", "SetShowEffectsValue"},
    {"first_game_start", K::Flag, 1, "IsFirstGameStart", "SetFirstGameStartValue"},
    {"selected_hero", K::Int, 0, "GetSelectedHero", "SetSelectedHero"},
    {"selected_weapon", K::Int, 0, "GetSelectedWeapon", "SetSelectedWeapon"},
    {"selected_level_items_1", K::Slot, "", "GetSelectedLevelItems1", "SetSelectedLevelItems1"},
    {"selected_level_items_2", K::Slot, "", "GetSelectedLevelItems2", "SetSelectedLevelItems2"},
    {"selected_level_items_3", K::Slot, "", "GetSelectedLevelItems3", "SetSelectedLevelItems3"},
    {"selected_level_items_4", K::Slot, "", "GetSelectedLevelItems4", "SetSelectedLevelItems4"},
    {"ninja_frog_unlocked", K::FlagInt, 0, "IsNinjaFrogUnlocked", "SetNinjaFrogUnlocked"},
    {"pink_man_unlocked", K::FlagInt, 0, "IsPinkManUnlocked", "SetPinkManUnlocked"},
    {"virtual_guy_unlocked", K::FlagInt, 0, "IsVirtualGuyUnlocked", "SetVirtualGuyUnlocked"},
    {"mask_dude_current_upgrade_level_for_speed", K::Int, 0, "GetMaskDudeCurrentUpgradeLevelForSpeed", "SetMaskDudeCurrentUpgradeLevelForSpeed"},
    {"mask_dude_current_upgrade_level_for_jump", K::Int, 0, "GetMaskDudeCurrentUpgradeLevelForJump", "SetMaskDudeCurrentUpgradeLevelForJump"},
    {"mask_dude_current_upgrade_level_for_health", K::Int, 0, "GetMaskDudeCurrentUpgradeLevelForHealth", "SetMaskDudeCurrentUpgradeLevelForHealth"},
    {"ninja_frog_current_upgrade_level_for_speed", K::Int, 0, "GetNinjaFrogCurrentUpgradeLevelForSpeed", "SetNinjaFrogCurrentUpgradeLevelForSpeed"},
    {"ninja_frog_current_upgrade_level_for_jump", K::Int, 0, "GetNinjaFrogCurrentUpgradeLevelForJump", "SetNinjaFrogCurrentUpgradeLevelForJump"},
    {"ninja_frog_current_upgrade_level_for_health", K::Int, 0, "GetNinjaFrogCurrentUpgradeLevelForHealth", "SetNinjaFrogCurrentUpgradeLevelForHealth"},
    {"pink_man_current_upgrade_level_for_speed", K::Int, 0, "GetPinkManCurrentUpgradeLevelForSpeed", "SetPinkManCurrentUpgradeLevelForSpeed"},
    {"pink_man_current_upgrade_level_for_jump", K::Int, 0, "GetPinkManCurrentUpgradeLevelForJump", "SetPinkManCurrentUpgradeLevelForJump"},
    {"pink_man_current_upgrade_level_for_health", K::Int, 0, "GetPinkManCurrentUpgradeLevelForHealth", "SetPinkManCurrentUpgradeLevelForHealth"},
    {"virtual_guy_current_upgrade_level_for_speed", K::Int, 0, "GetVirtualGuyCurrentUpgradeLevelForSpeed", "SetVirtualGuyCurrentUpgradeLevelForSpeed"},
    {"virtual_guy_current_upgrade_level_for_jump", K::Int, 0, "GetVirtualGuyCurrentUpgradeLevelForJump", "SetVirtualGuyCurrentUpgradeLevelForJump"},
    {"virtual_guy_current_upgrade_level_for_health", K::Int, 0, "GetVirtualGuyCurrentUpgradeLevelForHealth", "SetVirtualGuyCurrentUpgradeLevelForHealth"},
    {"green_arrow_current_upgrade_level_for_speed", K::Int, 0, "GetGreenArrowCurrentUpgradeLevelForSpeed", "SetGreenArrowCurrentUpgradeLevelForSpeed"},
    {"green_arrow_current_upgrade_level_for_attack", K::Int, 0, "GetGreenArrowCurrentUpgradeLevelForAttack", "SetGreenArrowCurrentUpgradeLevelForAttack"},
    {"green_arrow_current_upgrade_level_for_firerate", K::Int, 0, "GetGreenArrowCurrentUpgradeLevelForFirerate", "SetGreenArrowCurrentUpgradeLevelForFirerate"},
    {"item_plus_time_amount", K::Int, 0, "GetItemPlusTimeAmount", "SetItemPlusTimeAmount"},
    {"item_gravity_coins_amount", K::Int, 0, "GetItemGravityCoinsAmount", "SetItemGravityCoinsAmount"},
    {"item_super_amount", K::Int, 0, "GetItemSuperAmount", "SetItemSuperAmount"},
    {"item_Speed_amount", K::Int, 0, "GetItemSpeedAmount", "SetItemSpeedAmount"},
    {"item_shield_amount", K::Int, 0, "GetItemShieldAmount", "SetItemShieldAmount"},
    {"item_magnet_amount", K::Int, 0, "GetItemMagnetAmount", "SetItemMagnetAmount"},
    {"item_freeze_amount", K::Int, 0, "GetItemFreezeAmount", "SetItemFreezeAmount"},
    {"item_feather_amount", K::Int, 0, "GetItemFeatherAmount", "SetItemFeatherAmount"},
    {"item_plus_time_current_upgrade_level_for_amount", K::Int, 0, "GetPlusTimeCurrentUpgradeLevelForAmount", "SetPlusTimeCurrentUpgradeLevelForAmount"},
    {"item_gravity_coins_current_upgrade_level_for_radius", K::Int, 0, "GetGravityCoinsCurrentUpgradeLevelForRadius", "SetGravityCoinsCurrentUpgradeLevelForRadius"},
    {"item_super_current_upgrade_level_for_duration", K::Int, 0, "GetSuperCurrentUpgradeLevelForDuration", "SetSuperCurrentUpgradeLevelForDuration"},
    {"item_Speed_current_upgrade_level_for_duration", K::Int, 0, "GetSpeedCurrentUpgradeLevelForDuration", "SetSpeedCurrentUpgradeLevelForDuration"},
    {"item_shield_current_upgrade_level_for_duration", K::Int, 0, "GetShieldCurrentUpgradeLevelForDuration", "SetShieldCurrentUpgradeLevelForDuration"},
    {"item_magnet_current_upgrade_level_for_duration", K::Int, 0, "GetMagnetCurrentUpgradeLevelForDuration", "SetMagnetCurrentUpgradeLevelForDuration"},
    {"item_freeze_current_upgrade_level_for_duration", K::Int, 0, "GetFreezeCurrentUpgradeLevelForDuration", "SetFreezeCurrentUpgradeLevelForDuration"},
    {"item_feather_current_upgrade_level_for_duration", K::Int, 0, "GetFeatherCurrentUpgradeLevelForDuration", "SetFeatherCurrentUpgradeLevelForDuration"},
    {"item_Speed_current_upgrade_level_for_speed", K::Int, 0, "GetSpeedCurrentUpgradeLevelForSpeed", "SetSpeedCurrentUpgradeLevelForSpeed"},
    {"use_left_for_free_coins", K::Int, 3, "GetUseLeftForFreeCoins", "SetUseLeftForFreeCoins"},
    {"use_left_for_free_diamonds", K::Int, 3, "GetUseLeftForFreeDiamonds", "SetUseLeftForFreeDiamonds"},
    {"use_left_for_free_hearts", K::Int, 3, "GetUseLeftForFreeHearts", "SetUseLeftForFreeHearts"},
    {"next_time_for_free_coins", K::Date, "0", "GetNextTimeForFreeCoins", "SetNextTimeForFreeCoins"},
    {"next_time_for_free_diamonds", K::Date, "0", "GetNextTimeForFreeDiamonds", "SetNextTimeForFreeDiamonds"},
    {"next_time_for_free_hearts", K::Date, "0", "GetNextTimeForFreeHearts", "SetNextTimeForFreeHearts"},
    {"last_heart_reward", K::Text, "0", "GetLastHeartReward", "SetLastHeartReward"},
    {"double_lootbox_activated", K::Flag, 1, "GetDoubleLootboxActivated", "SetDoubleLootboxActivated"},
    {"tiktok_clicked", K::Flag, 0, "HasClickedTiktok", "SetTiktokClicked"},
    {"youtube_clicked", K::Flag, 0, "HasClickedYouTube", "SetYouTubeClicked"},
    {"facebook_clicked", K::Flag, 0, "HasClickedFacebook", "SetFacebookClicked"},
    {"instagram_clicked", K::Flag, 0, "HasClickedInstagram", "SetInstagramClicked"},
    {"discord_clicked", K::Flag, 0, "HasClickedDiscord", "SetDiscordClicked"},
    {"tumblr_clicked", K::Flag, 0, "HasClickedTumblr", "SetTumblrClicked"},
    {"pinterest_clicked", K::Flag, 0, "HasClickedPinterest", "SetPinterestClicked"},
    {"twitter_clicked", K::Flag, 0, "HasClickedTwitter", "SetTwitterClicked"},
    {"auth_type_play_fab", K::Text, "Anonym", "GetAuthType", "SetAuthType"},
    {"last_display_name_change", K::Long, 0, "GetLastDisplayNameChangedTime", "SetLastDisplayNameChangedTime"},
    {"vip", K::FlagInt, 0, "IsVip", "SetVip"},
};

// A new key needs a row in kExpected at the same position as in the catalogue, and both counts
// raised.
TEST(SavedKeyCatalogue, MatchesTheSavedFormatKeyForKey) {
  const auto keys = savedKeys();
  // Both sizes are asserted before the loop because it uses one index for the two tables. With
  // different lengths it could read past the end of kExpected.
  ASSERT_EQ(keys.size(), 79u);
  ASSERT_EQ(std::size(kExpected), 79u);
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(kExpected[i].key);
    EXPECT_EQ(keys[i].key, kExpected[i].key);
    EXPECT_EQ(keys[i].kind, kExpected[i].kind);
    EXPECT_EQ(keys[i].defaultValue, kExpected[i].def);
    EXPECT_EQ(keys[i].getter, kExpected[i].getter);
    EXPECT_EQ(keys[i].setter, kExpected[i].setter);
  }
}

// Fixed keys and keys built from a prefix share one flat set of names, so a fixed key that began
// like a built one could end up sharing its entry.
TEST(SavedKeyCatalogue, KeysAreDistinctAndCannotBeMistakenForAPatternKey) {
  std::set<std::string_view> seen;
  for (const SavedKeySpec& k : savedKeys()) {
    SCOPED_TRACE(std::string(k.key));
    // insert() reports false in second when the key is already in the set, which is how a
    // duplicate shows.
    EXPECT_TRUE(seen.insert(k.key).second) << "listed twice";
    // Only the speed item's keys carry a capital letter.
    bool upper = false;
    // The cast is needed because isupper is undefined for negative values, which a plain char can
    // hold.
    for (char c : k.key) upper |= std::isupper(static_cast<unsigned char>(c)) != 0;
    // rfind with start position 0 can match only at the beginning, so it serves as a "starts with"
    // test. The comparison works both ways: a capital elsewhere fails, and so does an item_Speed
    // key without one.
    EXPECT_EQ(upper, k.key.rfind("item_Speed", 0) == 0);
    for (const char* prefix : {"level_stars_collected", "level_completed", "read_news", "lootbox_amount"})
      EXPECT_NE(k.key.rfind(prefix, 0), 0u) << "shares the prefix " << prefix;
    // Mission keys are "mission" plus a name plus a number, so they end in a digit. The one
    // exception allowed here ends in a letter and therefore cannot equal a built key.
    EXPECT_FALSE(k.key.rfind("mission", 0) == 0 && k.key != "missions_claimed_total");
  }
}

// The parts are joined without padding or separators, so world 0, level 10, star 2 ends in "0102".
// Only the lootbox key puts an underscore before its number. The builders are static, so no store
// or data folder is needed.
TEST(SavedKeyCatalogue, PatternKeysAreBuiltAsTheSavedFormatSpellsThem) {
  struct Case {
    std::string built;
    const char* expected;
  };
  const Case cases[] = {
      {PlayerPrefsHandler::PlayerStarKey(0, 10, 2), "level_stars_collected0102"},
      {PlayerPrefsHandler::PlayerStarKey(0, 14, 1), "level_stars_collected0141"},
      {PlayerPrefsHandler::LevelCompletedKey(0, 10), "level_completed010"},
      {PlayerPrefsHandler::LevelCompletedKey(0, 12), "level_completed012"},
      {PlayerPrefsHandler::MissionKey("kills_mission", 3), "missionkills_mission3"},
      {PlayerPrefsHandler::ReadNewsKey("spring-2025"), "read_newsspring-2025"},
      {PlayerPrefsHandler::LootboxAmountKey(2), "lootbox_amount_2"},
      {PlayerPrefsHandler::LootboxAmountKey(0), "lootbox_amount_0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.built, c.expected);
}

// Every getter of the catalogue, called through the same rows that declare it.
#define LEAP_TEST_TOUCH(kind, key, def, get, set) {key, [](PlayerPrefsHandler& p) { (void)p.get(); }},
// The catalogue's getter names are only text and cannot be called. Expanding the key list with
// this macro turns each row into its key and a small function that calls the real getter, so a key
// added to the list is covered without a change here.
const std::pair<const char*, std::function<void(PlayerPrefsHandler&)>> kTouchEvery[] = {
    LEAP_SAVED_KEYS(LEAP_TEST_TOUCH)};
#undef LEAP_TEST_TOUCH

// All getters run before anything is checked, so the file is judged in the state a complete first
// read leaves. The order of the branches below matters, because some kinds are saved differently
// from the default the catalogue lists.
TEST_F(StoreTest, EveryFirstReadOnAFreshInstallSavesTheDefault) {
  PlayerPrefsHandler& s = store();
  for (auto& [key, touch] : kTouchEvery) touch(s);
  for (const SavedKeySpec& k : savedKeys()) {
    SCOPED_TRACE(std::string(k.key));
    auto v = stored(std::string(k.key));
    ASSERT_TRUE(v.has_value());
    // The catalogue default is 0, but the store counts the current run as it starts, so the file
    // already holds 1.
    if (k.key == "playstarts") continue;  // already counted this start
    // The listed default of 10 is only the fallback. A store that has started up saves the
    // device's language instead.
    if (k.kind == SavedKind::Language) {
      EXPECT_EQ(*v, Value(Preferences::systemLanguage()));
    } else if (k.kind == SavedKind::Long) {
      // Long values are kept as decimal text although their default is listed as the int 0. This
      // branch must come before the int one, which would expect Value(0) and fail.
      EXPECT_EQ(*v, Value(std::string("0")));
    } else if (auto* i = std::get_if<int>(&k.defaultValue)) {
      EXPECT_EQ(*v, Value(*i));
    } else if (auto* f = std::get_if<float>(&k.defaultValue)) {
      EXPECT_EQ(*v, Value(*f));
    } else {
      EXPECT_EQ(*v, Value(std::string(std::get<std::string_view>(k.defaultValue))));
    }
  }
}

TEST_F(StoreTest, AFreshInstallReadsTheStartingState) {
  PlayerPrefsHandler& s = store();
  EXPECT_EQ(s.GetHearts(), 5);
  EXPECT_EQ(s.GetDiamonds(), 10);
  EXPECT_EQ(s.GetCoins(), 0);
  EXPECT_EQ(s.GetAmmo(), 20);
  EXPECT_FLOAT_EQ(s.GetMusicVolume(), -7.0f);
  EXPECT_FLOAT_EQ(s.GetSoundVolume(), 0.0f);
  EXPECT_EQ(s.GetNotifications(), 1);
  EXPECT_EQ(s.GetShowEffectsValue(), 1);
  EXPECT_TRUE(s.IsFirstGameStart());
  EXPECT_EQ(s.GetUseLeftForFreeCoins(), 3);
  EXPECT_EQ(s.GetUseLeftForFreeDiamonds(), 3);
  EXPECT_EQ(s.GetUseLeftForFreeHearts(), 3);
  const auto now = std::chrono::system_clock::now();
  // The saved default "0" is no real date. It reads as the earliest one, so the first free reward
  // is available at once.
  EXPECT_TRUE(isPast(s.GetNextTimeForFreeCoins(), now));
  EXPECT_TRUE(isPast(s.GetNextTimeForFreeDiamonds(), now));
  EXPECT_EQ(s.GetNextTimeForFreeHearts(), SavedDate::earliest());
  // Reading the date does not rewrite the entry in another form: the file still holds the plain
  // "0".
  EXPECT_EQ(stored("next_time_for_free_hearts"), Value(std::string("0")));
  EXPECT_TRUE(s.GetDoubleLootboxActivated());
  EXPECT_FALSE(s.IsNinjaFrogUnlocked());
  EXPECT_FALSE(s.IsPinkManUnlocked());
  EXPECT_FALSE(s.IsVirtualGuyUnlocked());
  EXPECT_EQ(s.GetAuthType(), "Anonym");
  EXPECT_EQ(s.GetSelectedLevelItems1(), "");
  EXPECT_EQ(s.GetPlayStarts(), 1);
}

// A setter writes to the file in every case but refreshes the cache only for a key that has been
// read. The three numbers show which source answers: 9 comes from the file, 11 is hidden by the
// cache, and 12 reaches both.
TEST_F(StoreTest, ASetBeforeAnyReadStaysUncachedAndAReadKeyFollowsItsSetter) {
  PlayerPrefsHandler& s = store();
  s.SetCoins(7);
  backend().setInt("coins", 9);  // the file changes under the store: an uncached key is read afresh
  EXPECT_EQ(s.GetCoins(), 9);
  backend().setInt("coins", 11);  // now cached: the store serves its own value
  EXPECT_EQ(s.GetCoins(), 9);
  s.SetCoins(12);
  EXPECT_EQ(s.GetCoins(), 12);
  EXPECT_EQ(stored("coins"), Value(12));
  restart();
  EXPECT_EQ(store().GetCoins(), 12);
}

// The raw values are written before the store is first used, so its first reads find them. Neither
// 2 nor -1 counts as true, since the getters test for exactly 1.
TEST_F(StoreTest, FlagsAreTrueOnlyForOneAndBoolSettersStoreOneOrZero) {
  backend().setInt("tiktok_clicked", 2);
  backend().setInt("vip", 2);
  backend().setInt("first_game_start", -1);
  PlayerPrefsHandler& s = store();
  EXPECT_FALSE(s.HasClickedTiktok());
  EXPECT_FALSE(s.IsVip());
  EXPECT_FALSE(s.IsFirstGameStart());
  s.SetTiktokClicked(true);
  s.SetFirstGameStartValue(false);
  s.SetVip(7);  // an int setter stores its int unchanged
  EXPECT_EQ(stored("tiktok_clicked"), Value(1));
  EXPECT_EQ(stored("first_game_start"), Value(0));
  EXPECT_EQ(stored("vip"), Value(7));
  EXPECT_TRUE(s.HasClickedTiktok());
  // The stored 7 is not 1, so the flag still reads false after a set that succeeded.
  EXPECT_FALSE(s.IsVip());
}

TEST_F(StoreTest, StarsKeepTheOverallCountInStep) {
  PlayerPrefsHandler& s = store();
  struct Step {
    int value;
    int overallAfter;
    int flagAfter;
  };
  // The total follows changes to and from 1, not the number of calls. Setting 1 twice counts once,
  // and setting 0 twice does not go below 0. The 2 is stored but adds nothing, and going from 2 to
  // 1 then counts as a newly won star.
  const Step steps[] = {{1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {2, 0, 2}, {1, 1, 1}};
  for (const Step& st : steps) {
    s.SetPlayerStar(0, 3, 1, st.value);
    EXPECT_EQ(s.GetLevelStarsAmountCollectedOverall(), st.overallAfter) << "after setting " << st.value;
    EXPECT_EQ(s.HasPlayerStar(0, 3, 1), st.flagAfter);
  }
  EXPECT_EQ(stored("level_stars_collected031"), Value(1));
  // A star in another level adds to the same total, 1 + 1 = 2, under a key of its own.
  s.SetPlayerStar(0, 10, 2, 1);
  EXPECT_EQ(stored("level_stars_collected0102"), Value(1));
  EXPECT_EQ(s.GetLevelStarsAmountCollectedOverall(), 2);
}

TEST_F(StoreTest, PatternSettersWriteUnderTheirKeys) {
  PlayerPrefsHandler& s = store();
  // No entry exists for this type yet, so the increment starts from 0 and saves 1.
  s.IncrementLootboxAmount(3);
  EXPECT_EQ(stored("lootbox_amount_3"), Value(1));
  s.IncrementLootboxAmount(3);
  EXPECT_EQ(s.GetLootboxAmount(3), 2);
  s.SetLevelCompleted(0, 10, 1);
  EXPECT_EQ(stored("level_completed010"), Value(1));
  EXPECT_EQ(s.HasLevelCompleted(0, 10), 1);
  EXPECT_FALSE(s.HasClaimedMissionReward("kills_mission", 3));
  s.SetMissionRewardClaimed("kills_mission", 3);
  EXPECT_EQ(stored("missionkills_mission3"), Value(1));
  EXPECT_TRUE(s.HasClaimedMissionReward("kills_mission", 3));
  s.SetReadNews("n42", 1);
  EXPECT_EQ(stored("read_newsn42"), Value(1));
  // UpdateCoins adds its argument to the balance instead of replacing it: 0 + 5 - 2 = 3.
  s.UpdateCoins(5);
  s.UpdateCoins(-2);
  EXPECT_EQ(s.GetCoins(), 3);
}

TEST_F(StoreTest, EmptyingAnItemSlotLastsAtOnceAndAfterARestart) {
  PlayerPrefsHandler& s = store();
  s.SetSelectedLevelItems2("item_magnet");
  EXPECT_EQ(s.GetSelectedLevelItems2(), "item_magnet");
  s.SetSelectedLevelItems2(std::nullopt);
  EXPECT_EQ(s.GetSelectedLevelItems2(), "");
  // An emptied slot is saved as an empty text. If the key were removed instead, stored() would
  // return nullopt and this would fail.
  EXPECT_EQ(stored("selected_level_items_2"), Value(std::string()));
  restart();
  EXPECT_EQ(store().GetSelectedLevelItems2(), "");
}

TEST_F(StoreTest, APlayStartIsCountedPerRunAndTheCloudRecordOnlyWhenSignedIn) {
  EXPECT_EQ(store().GetPlayStarts(), 1);
  EXPECT_EQ(store().cloudSaveRequests(), 0);
  restart();
  // The probe has to be set between the restart and the next store() call, because that call
  // creates the store, and its start-up decides whether to request a cloud save.
  AccountSeam::setSignedInProbe([] { return true; });
  EXPECT_EQ(store().GetPlayStarts(), 2);
  EXPECT_EQ(store().cloudSaveRequests(), 1);
  const json report = PlayerPrefsHandler::savedReport();
  // The count went from 1 to 2 across the restart, so the report must carry this run's value and
  // not the one first saved.
  EXPECT_EQ(report.at("playstarts"), 2);
}

TEST_F(StoreTest, TheDisplayNameTimeIsKeptEvenWhenSetBeforeAnyRead) {
  // The final 123 also guards against a detour through a double: at this size doubles are 128
  // apart, so the last digits would change.
  const std::int64_t t = 638'396'640'000'000'123;  // beyond 32 bits
  store().SetLastDisplayNameChangedTime(t);
  EXPECT_EQ(store().GetLastDisplayNameChangedTime(), t);
  EXPECT_EQ(stored("last_display_name_change"), Value(std::to_string(t)));
  restart();
  EXPECT_EQ(store().GetLastDisplayNameChangedTime(), t);
}

// A bad entry differs from a missing one. For a missing key the first read saves the default,
// while here the default is only returned and the file is left alone.
TEST_F(StoreTest, StoredValuesThatDoNotParseReadAsTheirDefaultAndStayOnDisk) {
  struct Case {
    const char* key;
    Value onDisk;
    std::function<bool(PlayerPrefsHandler&)> readsDefault;
  };
  // The rows cover text that is no number, a number with trailing letters (the leading 12 must not
  // be accepted), text that is no date, and two entries of the wrong kind. The int 3 for the
  // volume is not converted to 3.0f.
  const Case cases[] = {
      {"last_display_name_change", std::string("yesterday"),
       [](PlayerPrefsHandler& p) { return p.GetLastDisplayNameChangedTime() == 0; }},
      {"last_display_name_change", std::string("12abc"),
       [](PlayerPrefsHandler& p) { return p.GetLastDisplayNameChangedTime() == 0; }},
      {"next_time_for_free_coins", std::string("next tuesday"),
       [](PlayerPrefsHandler& p) { return p.GetNextTimeForFreeCoins() == SavedDate::earliest(); }},
      {"hearts", std::string("five"), [](PlayerPrefsHandler& p) { return p.GetHearts() == 5; }},
      {"music_volume", 3, [](PlayerPrefsHandler& p) { return p.GetMusicVolume() == -7.0f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Each row needs a new store, because a key once read is served from the cache and the row's
    // value would go unseen. Two rows even use the same key.
    restart();
    // The backend has one setter per kind, so the visit picks the one matching what the variant
    // holds and the entry reaches the file with exactly that kind.
    std::visit(
        [&](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, int>) backend().setInt(c.key, v);
          else if constexpr (std::is_same_v<V, float>) backend().setFloat(c.key, v);
          else backend().setString(c.key, v);
        },
        c.onDisk);
    EXPECT_TRUE(c.readsDefault(store()));
    EXPECT_EQ(stored(c.key), c.onDisk);  // nothing is lost until the game writes the key again
  }
}

// The store learns the device's language during its own start-up. Until then the default is 10,
// and a value read that early is saved and kept.
TEST_F(StoreTest, TheLanguageReadBeforeTheStoreStartsUpDefaultsToEnglish) {
  const char* oldLang = getenv("LANG");
  // The value is copied because the pointer from getenv may stop being valid once the variable is
  // changed. The pointer itself is used later only to tell whether the variable was set.
  const std::string saved = oldLang ? oldLang : "";
  const char* oldAll = getenv("LC_ALL");
  const std::string savedAll = oldAll ? oldAll : "";
  // LC_ALL and LC_MESSAGES take precedence over LANG, so either of them could hide the French
  // setting made below.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "fr_FR.UTF-8", 1);
  // Confirms that the environment took effect. Without it, a later 10 could simply mean that
  // French was never detected.
  ASSERT_EQ(Preferences::systemLanguage(), 14);

  // The order of the objects is the point of the test: the reader stands before the store, so it
  // wakes up while the store has not yet started.
  std::map<std::string, json> scenes = {
      {"Menu",
       {{"objects",
         {{{"name", "Reader"}, {"components", {{{"type", "EarlyLanguageReader"}}}}},
          {{"name", "Store"}, {"components", {{{"type", "PlayerPrefsHandler"}}}}}}}}}};
  world_->setBuildList({{"Menu", "Menu"}});
  // Serves the scene from the map above, so no scene file is needed on disk. The map is captured
  // by reference and must outlive the load.
  world_->setSceneFileLoader([&](World& w, Scene& sc, const std::string& path) {
    return buildSceneJson(w, sc, scenes.at(path), path);
  });
  ASSERT_TRUE(world_->loadSceneNow(0));
  EXPECT_EQ(EarlyLanguageReader::seen, 10);
  // The store now knows that the device is French, yet the language stays at 10, because the early
  // read has already fixed it in both cache and file.
  EXPECT_EQ(store().GetDefaultLanguage(), 14);
  EXPECT_EQ(store().GetLanguage(), 10);
  EXPECT_EQ(stored("locale"), Value(10));

  restart();  // a store started before anyone reads the language takes the device's
  // The file still holds the 10 from the first run, and a saved language wins over the device's.
  // Only without the entry does the new store fall back to 14.
  backend().deleteKey("locale");
  EXPECT_EQ(store().GetLanguage(), 14);

  if (oldLang) setenv("LANG", saved.c_str(), 1);
  else unsetenv("LANG");
  if (oldAll) setenv("LC_ALL", savedAll.c_str(), 1);
}

TEST_F(StoreTest, SetsThatCannotBeSavedSayItAndThePlayerIsToldOnce) {
  std::unique_ptr<Graphics> g(Graphics::createOffscreen(640, 360));
  ASSERT_TRUE(g);
  Graphics::setCurrent(g.get());
  SaveNotice::reset();
  // The accent line along the top of the notice band, at the foot of the screen.
  auto bandShows = [&] {
    // Drawing the notice takes a frame, so each call also moves the game on by half a second,
    // which counts towards the time the notice has been up.
    world_->frame(0.5f);
    const Color c = g->readPixel(200, 335);
    return c.r8() > 200 && c.b8() < 100;
  };
  EXPECT_TRUE(store().SetCoins(7));  // a folder the game can write: saved, and nothing to tell
  EXPECT_FALSE(SaveNotice::raised());
  EXPECT_FALSE(bandShows());

  // A data folder beneath a plain file cannot be made: the store keeps its values in memory only.
  std::ofstream(dir_ / "a_file") << "x";
  // The parent of this path is a plain file, so creating the folder fails whatever rights the user
  // running the test has.
  Paths::setDataDir((dir_ / "a_file" / "data").string());
  restart();
  world_->system<RenderSystem>();
  PlayerPrefsHandler& s = store();  // its start-up already set the play count, which could not be saved
  EXPECT_TRUE(SaveNotice::raised());
  EXPECT_FALSE(s.SetCoins(8));
  // Clearing a slot and adding a lootbox report failure in the same way as a plain set, so callers
  // can rely on the result of each.
  EXPECT_FALSE(s.SetSelectedLevelItems1(std::nullopt));
  EXPECT_FALSE(s.IncrementLootboxAmount(2));
  EXPECT_EQ(s.GetCoins(), 8);  // the value is still there for this run
  EXPECT_EQ(s.GetLootboxAmount(2), 1);
  // Unsaved stays at 0 although several sets have just failed, so persistent is the field that
  // shows the values live in memory only.
  EXPECT_EQ(PlayerPrefsHandler::savingReport(), json({{"persistent", false}, {"unsaved", 0}, {"notice", true}}));
  EXPECT_TRUE(SaveNotice::showing());
  EXPECT_TRUE(bandShows());
  // Twelve frames of half a second are 6 seconds, on top of the half second from the check before,
  // by which time the notice has gone.
  for (int i = 0; i < 12; ++i) world_->frame(0.5f);
  EXPECT_FALSE(SaveNotice::showing());
  EXPECT_FALSE(s.SetCoins(9));  // later failures do not bring it back
  EXPECT_FALSE(bandShows());
  // The graphics object is destroyed when this function ends, before TearDown runs, so the global
  // pointer to it is cleared first.
  Graphics::setCurrent(nullptr);
  Paths::setDataDir(dir_.string());
  // The notice shows once per process run, so its state is cleared for the tests that follow.
  SaveNotice::reset();
}

TEST_F(StoreTest, TheBackendFollowsTheDataFolder) {
  // Two differs from the default of 5, so finding it again later proves that the file was read and
  // no default was given.
  store().SetHearts(2);
  const std::string first = backend().databasePath();
  std::string pattern = (fs::temp_directory_path() / "leapling-store2-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  Paths::setDataDir(pattern);
  // No setBackend call is made here: asking for the backend after the folder has changed is enough
  // to get one for the new place.
  EXPECT_NE(backend().databasePath(), first);
  EXPECT_FALSE(backend().hasKey("hearts"));
  Paths::setDataDir(dir_.string());
  // Read from the backend and not through the store, whose cache could answer with 2 even if the
  // wrong file were open.
  EXPECT_EQ(backend().getInt("hearts"), 2);
  // TearDown removes only the fixture's own folder, so this one is deleted here, after the data
  // path has moved away from it.
  fs::remove_all(pattern);
}

}  // namespace
}  // namespace leap
