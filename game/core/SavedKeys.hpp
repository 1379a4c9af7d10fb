/*
 * Keeps the list of fixed saved keys in one macro and declares the types that present the same
 * rows as data. LEAP_SAVED_KEYS takes the name of another macro and expands it once per row with
 * five arguments, so code that needs something for each key supplies such a macro instead of a
 * second list. The whole list is a single logical line: a row or comment inside it needs the
 * trailing backslash unless it is the last. Comments there must be block comments, because a //
 * comment would swallow the rows that follow it.
 */
#pragma once
// The catalogue of the game's fixed saved keys: one row per key with its kind, text, default and the store's
// accessor pair. PlayerPrefsHandler turns each row into its two member functions; savedKeys() lists the rows.
//
// Kinds: Int (int get/set), IntFlag (int get/set of a 1/0 switch), Flag (bool get, bool set), FlagInt (bool get,
// int set), Float, Text, Slot (text; set with nothing empties it), Date (SavedDate, saved as packed decimal text),
// Long (64-bit, saved as decimal text), Language (int whose default is the store's defaultLanguage).
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

// X(kind, key, default, getter, setter)
#define LEAP_SAVED_KEYS(X)                                                                                          \
  /* counters and currencies */                                                                                     \
  X(Int, "hearts", 5, GetHearts, SetHearts)                                                                         \
  X(Int, "diamonds", 10, GetDiamonds, SetDiamonds)                                                                  \
  X(Int, "coins", 0, GetCoins, SetCoins)                                                                            \
  X(Int, "coins_total", 0, GetCoinsTotal, SetCoinsTotal)                                                            \
  X(Int, "score_total", 0, GetScoreTotal, SetScoreTotal)                                                            \
  X(Int, "death_total", 0, GetDeathsTotal, SetDeathsTotal)                                                          \
  X(Int, "enemies", 0, GetKilledEnemies, SetKilledEnemies)                                                          \
  X(Int, "destroyed_boxes", 0, GetDestroyedBoxes, SetDestroyedBoxes)                                                \
  X(Int, "shoot_total", 0, GetShootTotal, SetShootTotal)                                                            \
  X(Int, "playstarts", 0, GetPlayStarts, SetPlaystarts)                                                             \
  X(Int, "missions_claimed_total", 0, GetMissionsClaimedTotal, SetMissionsClaimedTotal)                             \
  X(Int, "ammo", 20, GetAmmo, SetAmmo)                                                                              \
  X(Int, "level_stars_amount_collected_overall", 0, GetLevelStarsAmountCollectedOverall,                            \
    SetLevelStarsAmountCollectedOverall)                                                                            \
  /* settings */                                                                                                    \
  X(Float, "music_volume", -7.0f, GetMusicVolume, SetMusicVolume)                                                   \
  X(Float, "sound_volume", 0.0f, GetSoundVolume, SetSoundVolume)                                                    \
  X(Language, "locale", 10, GetLanguage, SetLanguage)                                                               \
  X(IntFlag, "notifications", 1, GetNotifications, SetNotifications)                                                \
  X(IntFlag, "show_effects", 1, GetShowEffectsValue, SetShowEffectsValue)                                           \
  X(Flag, "first_game_start", 1, IsFirstGameStart, SetFirstGameStartValue)                                          \
  /* selections */                                                                                                  \
  X(Int, "selected_hero", 0, GetSelectedHero, SetSelectedHero)                                                      \
  X(Int, "selected_weapon", 0, GetSelectedWeapon, SetSelectedWeapon)                                                \
  X(Slot, "selected_level_items_1", "", GetSelectedLevelItems1, SetSelectedLevelItems1)                             \
  X(Slot, "selected_level_items_2", "", GetSelectedLevelItems2, SetSelectedLevelItems2)                             \
  X(Slot, "selected_level_items_3", "", GetSelectedLevelItems3, SetSelectedLevelItems3)                             \
  X(Slot, "selected_level_items_4", "", GetSelectedLevelItems4, SetSelectedLevelItems4)                             \
  /* heroes and weapon */                                                                                           \
  X(FlagInt, "ninja_frog_unlocked", 0, IsNinjaFrogUnlocked, SetNinjaFrogUnlocked)                                   \
  X(FlagInt, "pink_man_unlocked", 0, IsPinkManUnlocked, SetPinkManUnlocked)                                         \
  X(FlagInt, "virtual_guy_unlocked", 0, IsVirtualGuyUnlocked, SetVirtualGuyUnlocked)                                \
  X(Int, "mask_dude_current_upgrade_level_for_speed", 0, GetMaskDudeCurrentUpgradeLevelForSpeed,                    \
    SetMaskDudeCurrentUpgradeLevelForSpeed)                                                                         \
  X(Int, "mask_dude_current_upgrade_level_for_jump", 0, GetMaskDudeCurrentUpgradeLevelForJump,                      \
    SetMaskDudeCurrentUpgradeLevelForJump)                                                                          \
  X(Int, "mask_dude_current_upgrade_level_for_health", 0, GetMaskDudeCurrentUpgradeLevelForHealth,                  \
    SetMaskDudeCurrentUpgradeLevelForHealth)                                                                        \
  X(Int, "ninja_frog_current_upgrade_level_for_speed", 0, GetNinjaFrogCurrentUpgradeLevelForSpeed,                  \
    SetNinjaFrogCurrentUpgradeLevelForSpeed)                                                                        \
  X(Int, "ninja_frog_current_upgrade_level_for_jump", 0, GetNinjaFrogCurrentUpgradeLevelForJump,                    \
    SetNinjaFrogCurrentUpgradeLevelForJump)                                                                         \
  X(Int, "ninja_frog_current_upgrade_level_for_health", 0, GetNinjaFrogCurrentUpgradeLevelForHealth,                \
    SetNinjaFrogCurrentUpgradeLevelForHealth)                                                                       \
  X(Int, "pink_man_current_upgrade_level_for_speed", 0, GetPinkManCurrentUpgradeLevelForSpeed,                      \
    SetPinkManCurrentUpgradeLevelForSpeed)                                                                          \
  X(Int, "pink_man_current_upgrade_level_for_jump", 0, GetPinkManCurrentUpgradeLevelForJump,                        \
    SetPinkManCurrentUpgradeLevelForJump)                                                                           \
  X(Int, "pink_man_current_upgrade_level_for_health", 0, GetPinkManCurrentUpgradeLevelForHealth,                    \
    SetPinkManCurrentUpgradeLevelForHealth)                                                                         \
  X(Int, "virtual_guy_current_upgrade_level_for_speed", 0, GetVirtualGuyCurrentUpgradeLevelForSpeed,                \
    SetVirtualGuyCurrentUpgradeLevelForSpeed)                                                                       \
  X(Int, "virtual_guy_current_upgrade_level_for_jump", 0, GetVirtualGuyCurrentUpgradeLevelForJump,                  \
    SetVirtualGuyCurrentUpgradeLevelForJump)                                                                        \
  X(Int, "virtual_guy_current_upgrade_level_for_health", 0, GetVirtualGuyCurrentUpgradeLevelForHealth,              \
    SetVirtualGuyCurrentUpgradeLevelForHealth)                                                                      \
  X(Int, "green_arrow_current_upgrade_level_for_speed", 0, GetGreenArrowCurrentUpgradeLevelForSpeed,                \
    SetGreenArrowCurrentUpgradeLevelForSpeed)                                                                       \
  X(Int, "green_arrow_current_upgrade_level_for_attack", 0, GetGreenArrowCurrentUpgradeLevelForAttack,              \
    SetGreenArrowCurrentUpgradeLevelForAttack)                                                                      \
  X(Int, "green_arrow_current_upgrade_level_for_firerate", 0, GetGreenArrowCurrentUpgradeLevelForFirerate,          \
    SetGreenArrowCurrentUpgradeLevelForFirerate)                                                                    \
  /* items: stocks, then upgrade levels (the speed item's keys keep their capital S) */                            \
  X(Int, "item_plus_time_amount", 0, GetItemPlusTimeAmount, SetItemPlusTimeAmount)                                  \
  X(Int, "item_gravity_coins_amount", 0, GetItemGravityCoinsAmount, SetItemGravityCoinsAmount)                      \
  X(Int, "item_super_amount", 0, GetItemSuperAmount, SetItemSuperAmount)                                            \
  X(Int, "item_Speed_amount", 0, GetItemSpeedAmount, SetItemSpeedAmount)                                            \
  X(Int, "item_shield_amount", 0, GetItemShieldAmount, SetItemShieldAmount)                                         \
  X(Int, "item_magnet_amount", 0, GetItemMagnetAmount, SetItemMagnetAmount)                                         \
  X(Int, "item_freeze_amount", 0, GetItemFreezeAmount, SetItemFreezeAmount)                                         \
  X(Int, "item_feather_amount", 0, GetItemFeatherAmount, SetItemFeatherAmount)                                      \
  X(Int, "item_plus_time_current_upgrade_level_for_amount", 0, GetPlusTimeCurrentUpgradeLevelForAmount,            \
    SetPlusTimeCurrentUpgradeLevelForAmount)                                                                        \
  X(Int, "item_gravity_coins_current_upgrade_level_for_radius", 0, GetGravityCoinsCurrentUpgradeLevelForRadius,     \
    SetGravityCoinsCurrentUpgradeLevelForRadius)                                                                    \
  X(Int, "item_super_current_upgrade_level_for_duration", 0, GetSuperCurrentUpgradeLevelForDuration,                \
    SetSuperCurrentUpgradeLevelForDuration)                                                                         \
  X(Int, "item_Speed_current_upgrade_level_for_duration", 0, GetSpeedCurrentUpgradeLevelForDuration,                \
    SetSpeedCurrentUpgradeLevelForDuration)                                                                         \
  X(Int, "item_shield_current_upgrade_level_for_duration", 0, GetShieldCurrentUpgradeLevelForDuration,              \
    SetShieldCurrentUpgradeLevelForDuration)                                                                        \
  X(Int, "item_magnet_current_upgrade_level_for_duration", 0, GetMagnetCurrentUpgradeLevelForDuration,              \
    SetMagnetCurrentUpgradeLevelForDuration)                                                                        \
  X(Int, "item_freeze_current_upgrade_level_for_duration", 0, GetFreezeCurrentUpgradeLevelForDuration,              \
    SetFreezeCurrentUpgradeLevelForDuration)                                                                        \
  X(Int, "item_feather_current_upgrade_level_for_duration", 0, GetFeatherCurrentUpgradeLevelForDuration,            \
    SetFeatherCurrentUpgradeLevelForDuration)                                                                       \
  X(Int, "item_Speed_current_upgrade_level_for_speed", 0, GetSpeedCurrentUpgradeLevelForSpeed,                      \
    SetSpeedCurrentUpgradeLevelForSpeed)                                                                            \
  /* free offers and rewards */                                                                                     \
  X(Int, "use_left_for_free_coins", 3, GetUseLeftForFreeCoins, SetUseLeftForFreeCoins)                              \
  X(Int, "use_left_for_free_diamonds", 3, GetUseLeftForFreeDiamonds, SetUseLeftForFreeDiamonds)                     \
  X(Int, "use_left_for_free_hearts", 3, GetUseLeftForFreeHearts, SetUseLeftForFreeHearts)                           \
  X(Date, "next_time_for_free_coins", "0", GetNextTimeForFreeCoins, SetNextTimeForFreeCoins)                        \
  X(Date, "next_time_for_free_diamonds", "0", GetNextTimeForFreeDiamonds, SetNextTimeForFreeDiamonds)               \
  X(Date, "next_time_for_free_hearts", "0", GetNextTimeForFreeHearts, SetNextTimeForFreeHearts)                     \
  X(Text, "last_heart_reward", "0", GetLastHeartReward, SetLastHeartReward)                                         \
  X(Flag, "double_lootbox_activated", 1, GetDoubleLootboxActivated, SetDoubleLootboxActivated)                      \
  /* social links */                                                                                                \
  X(Flag, "tiktok_clicked", 0, HasClickedTiktok, SetTiktokClicked)                                                  \
  X(Flag, "youtube_clicked", 0, HasClickedYouTube, SetYouTubeClicked)                                               \
  X(Flag, "facebook_clicked", 0, HasClickedFacebook, SetFacebookClicked)                                            \
  X(Flag, "instagram_clicked", 0, HasClickedInstagram, SetInstagramClicked)                                         \
  X(Flag, "discord_clicked", 0, HasClickedDiscord, SetDiscordClicked)                                               \
  X(Flag, "tumblr_clicked", 0, HasClickedTumblr, SetTumblrClicked)                                                  \
  X(Flag, "pinterest_clicked", 0, HasClickedPinterest, SetPinterestClicked)                                         \
  X(Flag, "twitter_clicked", 0, HasClickedTwitter, SetTwitterClicked)                                               \
  /* account */                                                                                                     \
  X(Text, "auth_type_play_fab", "Anonym", GetAuthType, SetAuthType)                                                 \
  X(Long, "last_display_name_change", 0, GetLastDisplayNameChangedTime, SetLastDisplayNameChangedTime)              \
  X(FlagInt, "vip", 0, IsVip, SetVip)

namespace leap {

// How a saved key is typed and accessed.
enum class SavedKind { Int, IntFlag, Flag, FlagInt, Float, Text, Slot, Date, Long, Language };

// One row of the catalogue: the key, its kind, its default as stored (int, float or text) and the accessor names.
struct SavedKeySpec {
  // The text that ties a row to a value already in a player's preferences; a changed spelling
  // leaves the value saved under the old one behind. Case counts, as in "item_Speed_amount", and
  // two rows with the same text would share one stored value. Don't work the key out from an
  // accessor name: "death_total" goes with GetDeathsTotal and "enemies" with GetKilledEnemies. The
  // view owns no characters, so they must outlive the row; string literals do, as they last for
  // the whole program.
  std::string_view key;
  // Needed beside the default because the default's type doesn't settle the kind. A default of
  // integer 0 occurs in "coins" (Int), "tiktok_clicked" (Flag), "vip" (FlagInt) and
  // "last_display_name_change" (Long), and each of these has a different pair of accessor types or
  // stored form. Likewise a text default may belong to a Text, Slot or Date row:
  // "last_heart_reward" and "next_time_for_free_coins" both start as "0", but just the second is a
  // packed date. Code that handles rows generally should therefore branch on the kind first and
  // then read the default.
  SavedKind kind;
  // The literal in the row picks the alternative: 5 for "hearts" is held as int, -7.0f for
  // "music_volume" as float and "Anonym" as text. A float row needs its f suffix even for a whole
  // number, since a plain 0 for "sound_volume" would be held as int, and std::get<float> on it
  // would throw. Flags hold int 1 or 0, not bool, and a Long row also holds an int, to be widened
  // by the reader. The Date default "0" decodes through fromText to the earliest date, which
  // isPast reports as past at any time.
  std::variant<int, float, std::string_view> defaultValue;
  // A name as text, for listing or matching; it can't be called through this row. The prefix
  // varies with the row, as in GetCoins, IsVip and HasClickedTiktok, so match the whole name
  // rather than adding "Get" to something.
  std::string_view getter;
  // Stored separately because it doesn't follow from the getter: GetPlayStarts pairs with
  // SetPlaystarts, IsFirstGameStart with SetFirstGameStartValue, and HasClickedTiktok with
  // SetTiktokClicked. Keep each pair's spelling as the row has it, since callers use these exact
  // names.
  std::string_view setter;
};

// Every fixed key, in catalogue order.
std::span<const SavedKeySpec> savedKeys();

}  // namespace leap
