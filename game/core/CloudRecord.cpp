/*
 * Moves player data between the store and a JSON record through one table of fields, each joining
 * a name and type to a reader, a writer and a limit. Building a record calls each reader in turn.
 * Reading goes the other way: a name is looked up, its value converted to the field's type,
 * checked against the limit, and only then given to the writer. Writer and limit check unpack the
 * type that conversion yields, so a field's type, limit and writer must change together. The
 * tables are built on first use and then stay fixed, so lookups can hand out pointers into them.
 */
#include "game/core/CloudRecord.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/core/Log.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/meta/UpgradeTables.hpp"

namespace leap {
namespace {

using P = PlayerPrefsHandler;
using L = CloudLimit;

// Serves Int and Bool fields alike, since convertCloudValue yields an int for both. On a value
// holding another type std::get throws, so Long, Float and Text rows must unpack their own.
int asInt(const CloudValue& v) { return std::get<int>(v); }

// Builds a row from a getter and setter pair; the member pointers are captured by value, so the
// row outlives this call. The setter's bool result is dropped, so a write reports nothing back to
// readCloudRecord.
CloudField intField(std::string name, int (P::*get)(), bool (P::*set)(int), L limit = L::None) {
  return {std::move(name), CloudFieldType::Int, [get](P& p) { return AccountDocument((p.*get)()); }, limit,
          [set](P& p, const CloudValue& v) { (p.*set)(asInt(v)); }};
}
// The Finite limit is built in because conversion can yield an infinity or a NaN, which must not
// reach the setter.
CloudField floatField(std::string name, float (P::*get)(), bool (P::*set)(float)) {
  return {std::move(name), CloudFieldType::Float,
          [get](P& p) { return AccountDocument(static_cast<double>((p.*get)())); }, L::Finite,
          [set](P& p, const CloudValue& v) { (p.*set)(std::get<float>(v)); }};
}
// A flag the record holds as a Boolean; the reader takes a whole number and sets the flag for 1 only.
CloudField boolField(std::string name, bool (P::*get)(), bool (P::*set)(bool)) {
  // The row reads out a JSON Boolean but writes from an int: true arrives as 1 and sets the flag,
  // while 0, 2 or -1 all clear it.
  return {std::move(name), CloudFieldType::Bool, [get](P& p) { return AccountDocument((p.*get)()); }, L::None,
          [set](P& p, const CloudValue& v) { (p.*set)(asInt(v) == 1); }};
}
CloudField textField(std::string name, std::string (P::*get)(), bool (P::*set)(const std::string&)) {
  return {std::move(name), CloudFieldType::Text, [get](P& p) { return AccountDocument((p.*get)()); }, L::None,
          [set](P& p, const CloudValue& v) { (p.*set)(std::get<std::string>(v)); }};
}
// An item slot: empty text is a free slot.
CloudField slotField(std::string name, std::string (P::*get)(), bool (P::*set)(std::optional<std::string>)) {
  return {std::move(name), CloudFieldType::Text, [get](P& p) { return AccountDocument((p.*get)()); }, L::None,
          [set](P& p, const CloudValue& v) {
            const std::string& item = std::get<std::string>(v);
            (p.*set)(item.empty() ? std::nullopt : std::optional<std::string>(item));
          }};
}
// The name comes from the store's own key builder, so a change to that key format also changes the
// record's field names. Level and star are captured by value because the callers' loop variables
// are gone when the row is used.
CloudField starField(int level, int star) {
  return {P::PlayerStarKey(0, level, star), CloudFieldType::Int,
          [level, star](P& p) { return AccountDocument(p.HasPlayerStar(0, level, star)); }, L::None,
          [level, star](P& p, const CloudValue& v) { p.SetPlayerStar(0, level, star, asInt(v)); }};
}
CloudField completedField(int level) {
  return {P::LevelCompletedKey(0, level), CloudFieldType::Int,
          [level](P& p) { return AccountDocument(p.HasLevelCompleted(0, level)); }, L::None,
          [level](P& p, const CloudValue& v) { p.SetLevelCompleted(0, level, asInt(v)); }};
}

// Each name here is part of the record's format: renaming one makes readCloudRecord skip that
// field in records already written. Counts carry NotNegative and upgrade levels UpgradeLevel; a
// row with no limit passes whatever converts straight to its setter.
std::vector<CloudField> makeFields() {
  std::vector<CloudField> f;
  f.push_back(intField("hearts", &P::GetHearts, &P::SetHearts, L::NotNegative));
  f.push_back(intField("diamonds", &P::GetDiamonds, &P::SetDiamonds, L::NotNegative));
  f.push_back(intField("enemies", &P::GetKilledEnemies, &P::SetKilledEnemies, L::NotNegative));
  f.push_back(intField("destroyed_boxes", &P::GetDestroyedBoxes, &P::SetDestroyedBoxes, L::NotNegative));
  f.push_back(floatField("music_volume", &P::GetMusicVolume, &P::SetMusicVolume));
  f.push_back(floatField("sound_volume", &P::GetSoundVolume, &P::SetSoundVolume));
  f.push_back(intField("locale", &P::GetLanguage, &P::SetLanguage));
  // The bound is inclusive and levels start at 0, so a last level of 9 would give 10 levels and 30
  // star rows.
  for (int level = 0; level <= kCloudRecordLastLevel; ++level)
    for (int star = 0; star < 3; ++star)
      f.push_back(starField(level, star));
  f.push_back(intField("level_stars_amount_collected_overall", &P::GetLevelStarsAmountCollectedOverall, &P::SetLevelStarsAmountCollectedOverall, L::NotNegative));
  f.push_back(intField("notifications", &P::GetNotifications, &P::SetNotifications));
  f.push_back(intField("show_effects", &P::GetShowEffectsValue, &P::SetShowEffectsValue));
  f.push_back(intField("coins", &P::GetCoins, &P::SetCoins, L::NotNegative));
  f.push_back(intField("coins_total", &P::GetCoinsTotal, &P::SetCoinsTotal, L::NotNegative));
  f.push_back(intField("shoot_total", &P::GetShootTotal, &P::SetShootTotal, L::NotNegative));
  f.push_back(intField("playstarts", &P::GetPlayStarts, &P::SetPlaystarts, L::NotNegative));
  f.push_back(intField("score_total", &P::GetScoreTotal, &P::SetScoreTotal, L::NotNegative));
  f.push_back(intField("death_total", &P::GetDeathsTotal, &P::SetDeathsTotal, L::NotNegative));
  f.push_back(intField("missions_claimed_total", &P::GetMissionsClaimedTotal, &P::SetMissionsClaimedTotal, L::NotNegative));
  f.push_back(intField("ammo", &P::GetAmmo, &P::SetAmmo, L::NotNegative));
  for (int level = 0; level <= kCloudRecordLastLevel; ++level)
    f.push_back(completedField(level));
  // Steps are numbered from 0, so coins_mission with 7 steps gives rows 0 to 6, and the eight
  // missions together give 42. The name is copied into a string inside each lambda, so the row
  // does not lean on the mission entry.
  for (const CloudMission& m : cloudRecordMissions())
    for (int i = 0; i < m.steps; ++i)
      // A claimed step is never unclaimed: only 1 changes anything.
      f.push_back({P::MissionKey(m.name, i), CloudFieldType::Bool,
                   [name = std::string(m.name), i](P& p) { return AccountDocument(p.HasClaimedMissionReward(name, i)); },
                   L::None, [name = std::string(m.name), i](P& p, const CloudValue& v) {
                     if (asInt(v) == 1) p.SetMissionRewardClaimed(name, i);
                   }});
  f.push_back(textField("last_heart_reward", &P::GetLastHeartReward, &P::SetLastHeartReward));
  f.push_back(slotField("selected_level_items_1", &P::GetSelectedLevelItems1, &P::SetSelectedLevelItems1));
  f.push_back(slotField("selected_level_items_2", &P::GetSelectedLevelItems2, &P::SetSelectedLevelItems2));
  f.push_back(slotField("selected_level_items_3", &P::GetSelectedLevelItems3, &P::SetSelectedLevelItems3));
  f.push_back(slotField("selected_level_items_4", &P::GetSelectedLevelItems4, &P::SetSelectedLevelItems4));
  f.push_back(textField("auth_type_play_fab", &P::GetAuthType, &P::SetAuthType));
  // Written out by hand because its value is a 64-bit integer, which asInt could not unpack.
  f.push_back({"last_display_name_change", CloudFieldType::Long,
               [](P& p) { return AccountDocument(p.GetLastDisplayNameChangedTime()); }, L::None,
               [](P& p, const CloudValue& v) { p.SetLastDisplayNameChangedTime(std::get<std::int64_t>(v)); }});
  f.push_back(boolField("first_game_start", &P::IsFirstGameStart, &P::SetFirstGameStartValue));
  f.push_back(intField("green_arrow_current_upgrade_level_for_attack", &P::GetGreenArrowCurrentUpgradeLevelForAttack, &P::SetGreenArrowCurrentUpgradeLevelForAttack, L::UpgradeLevel));
  f.push_back(intField("green_arrow_current_upgrade_level_for_firerate", &P::GetGreenArrowCurrentUpgradeLevelForFirerate, &P::SetGreenArrowCurrentUpgradeLevelForFirerate, L::UpgradeLevel));
  f.push_back(intField("green_arrow_current_upgrade_level_for_speed", &P::GetGreenArrowCurrentUpgradeLevelForSpeed, &P::SetGreenArrowCurrentUpgradeLevelForSpeed, L::UpgradeLevel));
  f.push_back(intField("selected_weapon", &P::GetSelectedWeapon, &P::SetSelectedWeapon));
  f.push_back(intField("mask_dude_current_upgrade_level_for_health", &P::GetMaskDudeCurrentUpgradeLevelForHealth, &P::SetMaskDudeCurrentUpgradeLevelForHealth, L::UpgradeLevel));
  f.push_back(intField("mask_dude_current_upgrade_level_for_jump", &P::GetMaskDudeCurrentUpgradeLevelForJump, &P::SetMaskDudeCurrentUpgradeLevelForJump, L::UpgradeLevel));
  f.push_back(intField("mask_dude_current_upgrade_level_for_speed", &P::GetMaskDudeCurrentUpgradeLevelForSpeed, &P::SetMaskDudeCurrentUpgradeLevelForSpeed, L::UpgradeLevel));
  f.push_back(intField("ninja_frog_current_upgrade_level_for_health", &P::GetNinjaFrogCurrentUpgradeLevelForHealth, &P::SetNinjaFrogCurrentUpgradeLevelForHealth, L::UpgradeLevel));
  f.push_back(intField("ninja_frog_current_upgrade_level_for_jump", &P::GetNinjaFrogCurrentUpgradeLevelForJump, &P::SetNinjaFrogCurrentUpgradeLevelForJump, L::UpgradeLevel));
  f.push_back(intField("ninja_frog_current_upgrade_level_for_speed", &P::GetNinjaFrogCurrentUpgradeLevelForSpeed, &P::SetNinjaFrogCurrentUpgradeLevelForSpeed, L::UpgradeLevel));
  f.push_back(intField("pink_man_current_upgrade_level_for_health", &P::GetPinkManCurrentUpgradeLevelForHealth, &P::SetPinkManCurrentUpgradeLevelForHealth, L::UpgradeLevel));
  f.push_back(intField("pink_man_current_upgrade_level_for_jump", &P::GetPinkManCurrentUpgradeLevelForJump, &P::SetPinkManCurrentUpgradeLevelForJump, L::UpgradeLevel));
  f.push_back(intField("pink_man_current_upgrade_level_for_speed", &P::GetPinkManCurrentUpgradeLevelForSpeed, &P::SetPinkManCurrentUpgradeLevelForSpeed, L::UpgradeLevel));
  f.push_back(intField("virtual_guy_current_upgrade_level_for_health", &P::GetVirtualGuyCurrentUpgradeLevelForHealth, &P::SetVirtualGuyCurrentUpgradeLevelForHealth, L::UpgradeLevel));
  f.push_back(intField("virtual_guy_current_upgrade_level_for_jump", &P::GetVirtualGuyCurrentUpgradeLevelForJump, &P::SetVirtualGuyCurrentUpgradeLevelForJump, L::UpgradeLevel));
  f.push_back(intField("virtual_guy_current_upgrade_level_for_speed", &P::GetVirtualGuyCurrentUpgradeLevelForSpeed, &P::SetVirtualGuyCurrentUpgradeLevelForSpeed, L::UpgradeLevel));
  f.push_back(intField("selected_hero", &P::GetSelectedHero, &P::SetSelectedHero));
  f.push_back(intField("item_plus_time", &P::GetItemPlusTimeAmount, &P::SetItemPlusTimeAmount, L::NotNegative));
  f.push_back(intField("item_gravity_coins", &P::GetItemGravityCoinsAmount, &P::SetItemGravityCoinsAmount, L::NotNegative));
  f.push_back(intField("item_super", &P::GetItemSuperAmount, &P::SetItemSuperAmount, L::NotNegative));
  f.push_back(intField("item_Speed", &P::GetItemSpeedAmount, &P::SetItemSpeedAmount, L::NotNegative));
  f.push_back(intField("item_shield", &P::GetItemShieldAmount, &P::SetItemShieldAmount, L::NotNegative));
  f.push_back(intField("item_magnet", &P::GetItemMagnetAmount, &P::SetItemMagnetAmount, L::NotNegative));
  f.push_back(intField("item_freeze", &P::GetItemFreezeAmount, &P::SetItemFreezeAmount, L::NotNegative));
  f.push_back(intField("item_feather", &P::GetItemFeatherAmount, &P::SetItemFeatherAmount, L::NotNegative));
  f.push_back(boolField("tiktok_clicked", &P::HasClickedTiktok, &P::SetTiktokClicked));
  f.push_back(boolField("facebook_clicked", &P::HasClickedFacebook, &P::SetFacebookClicked));
  f.push_back(boolField("twitter_clicked", &P::HasClickedTwitter, &P::SetTwitterClicked));
  f.push_back(boolField("discord_clicked", &P::HasClickedDiscord, &P::SetDiscordClicked));
  f.push_back(boolField("tumblr_clicked", &P::HasClickedTumblr, &P::SetTumblrClicked));
  f.push_back(boolField("instagram_clicked", &P::HasClickedInstagram, &P::SetInstagramClicked));
  f.push_back(boolField("pinterest_clicked", &P::HasClickedPinterest, &P::SetPinterestClicked));
  f.push_back(boolField("youtube_clicked", &P::HasClickedYouTube, &P::SetYouTubeClicked));
  // The record names the lootbox counts without the store's underscore.
  for (int t = 0; t < 5; ++t)
    f.push_back({std::string(P::lootboxAmount) + std::to_string(t), CloudFieldType::Int,
                 [t](P& p) { return AccountDocument(p.GetLootboxAmount(t)); }, L::NotNegative,
                 [t](P& p, const CloudValue& v) { p.SetLootboxAmount(t, asInt(v)); }});
  // Unlike boolField, this hands the converted number itself to the setter instead of comparing it
  // with 1.
  f.push_back({"vip", CloudFieldType::Bool, [](P& p) { return AccountDocument(p.IsVip()); }, L::None,
               [](P& p, const CloudValue& v) { p.SetVip(asInt(v)); }});
  return f;
}

}  // namespace

// The step counts fix how many claim rows makeFields creates. Raising one adds fields to the
// record; lowering one makes the dropped steps unknown names, which the reader skips.
const std::vector<CloudMission>& cloudRecordMissions() {
  static const std::vector<CloudMission> missions = {
      {"coins_mission", 7},       {"death_mission", 2},         {"score_mission", 11}, {"shoot_mission", 2},
      {"kills_mission", 8},       {"play_start_mission", 3},    {"box_destroyed_mission", 7},
      {"claim_mission", 2},
  };
  return missions;
}

// Built once, on the first call. The vector must not grow or be reordered afterwards, because
// findCloudField keeps pointers to its elements.
const std::vector<CloudField>& cloudRecordFields() {
  static const std::vector<CloudField> fields = makeFields();
  return fields;
}

// Uses the main table only. The reader extras have no read function, and calling an empty
// std::function would throw.
AccountDocument buildCloudRecord(PlayerPrefsHandler& store) {
  AccountDocument record = AccountDocument::object();
  for (const CloudField& f : cloudRecordFields()) record[f.name] = f.read(store);
  return record;
}

// Rows for one level past the last one the record is built with: three stars and a completed flag.
// They are accepted when a record is read but do not appear in one that buildCloudRecord makes.
const std::vector<CloudField>& cloudRecordReaderExtras() {
  static const std::vector<CloudField> extras = [] {
    std::vector<CloudField> f;
    const int level = kCloudRecordLastLevel + 1;
    for (int star = 0; star < 3; ++star) f.push_back(starField(level, star));
    f.push_back(completedField(level));
    // The shared helpers fill in a reader, so it is cleared here to leave these rows write-only.
    for (CloudField& row : f) row.read = nullptr;
    return f;
  }();
  return extras;
}

// Gives the row for an exact, case-sensitive name, or null when neither table has it. The index is
// built once and points into the two static tables, so the result stays valid without being owned
// by the caller. Because emplace keeps the first entry, a name present in both tables would
// resolve to the main one.
const CloudField* findCloudField(const std::string& name) {
  static const std::unordered_map<std::string, const CloudField*> byName = [] {
    std::unordered_map<std::string, const CloudField*> m;
    for (const CloudField& f : cloudRecordFields()) m.emplace(f.name, &f);
    for (const CloudField& f : cloudRecordReaderExtras()) m.emplace(f.name, &f);
    return m;
  }();
  const auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

namespace {

// Parses text only if the whole of it is one number of type T. from_chars skips no leading spaces
// and takes no plus sign, so "12" and "-3" pass as int, while "", " 12", "+12" and "12a" give
// nothing. A number too large for T sets ec and is refused too, not clamped.
template <class T>
std::optional<T> wholeText(const std::string& text) {
  T out{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return out;
}

// A whole number of T's range held by a JSON number, or nothing.
template <class T>
std::optional<T> wholeNumber(const AccountDocument& v) {
  using Lim = std::numeric_limits<T>;
  // Unsigned values go first: one above the signed 64-bit maximum could not be fetched correctly
  // as int64 by the next branch. They need only an upper check; as int, 3000000000 gives nothing.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(Lim::max())) return std::nullopt;
    return static_cast<T>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (i < static_cast<std::int64_t>(Lim::min()) || i > static_cast<std::int64_t>(Lim::max())) return std::nullopt;
    return static_cast<T>(i);
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // -2^63 and 2^63 are exact doubles; max() of a 64-bit T rounds up to the latter, hence the strict bound.
    const double lo = static_cast<double>(Lim::min());
    // For int the bounds are -2^31 and 2^31. Negating the minimum gives an exact power of two, one
    // above the maximum.
    const double hi = -lo;
    // A float counts when it has no fraction: 7.0 becomes 7, but 7.5 gives nothing rather than
    // being rounded. The range must be tested before the cast below, since casting an out-of-range
    // double to an integer is undefined.
    if (!std::isfinite(d) || std::trunc(d) != d || d < lo || d >= hi) return std::nullopt;
    if (d > static_cast<double>(Lim::max())) return std::nullopt;
    return static_cast<T>(d);
  }
  return std::nullopt;
}

// Narrows for Float fields, so 1e39 becomes infinity. A NaN fails both comparisons and is passed
// through as NaN. Neither is refused here; the Finite limit does that later.
float toFloat(double d) {
  // Beyond a float's range is an infinity, not a cast the language leaves undefined.
  if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(d);
}

}  // namespace

// Turns a JSON value into the one variant alternative the type calls for: int for Int and Bool,
// float for Float, string for Text, int64 for Long. Writers and withinCloudLimit unpack it without
// checking, so a new type needs a matching alternative here. Arrays, objects and null give nothing
// for any type.
std::optional<CloudValue> convertCloudValue(CloudFieldType type, const AccountDocument& v) {
  switch (type) {
    case CloudFieldType::Int:
    case CloudFieldType::Bool:
      // A Boolean is accepted for Int fields as well, as 1 or 0.
      if (v.is_boolean()) return CloudValue(v.get<bool>() ? 1 : 0);
      if (v.is_string()) {
        // Only digits count in text: "1" sets a flag, but "true" does not convert.
        if (auto i = wholeText<int>(v.get_ref<const std::string&>())) return CloudValue(*i);
        return std::nullopt;
      }
      if (auto i = wholeNumber<int>(v)) return CloudValue(*i);
      return std::nullopt;
    case CloudFieldType::Float:
      // Any JSON number will do here, whole or not, but a Boolean is refused, unlike for Int.
      if (v.is_number()) return CloudValue(toFloat(v.get<double>()));
      if (v.is_string()) {
        if (auto d = wholeText<double>(v.get_ref<const std::string&>())) return CloudValue(toFloat(*d));
      }
      return std::nullopt;
    case CloudFieldType::Text:
      if (v.is_string()) return CloudValue(v.get<std::string>());
      // Numbers and Booleans are kept as their JSON spelling, so 12 becomes "12" and true becomes
      // "true".
      if (v.is_boolean() || v.is_number()) return CloudValue(v.dump());
      return std::nullopt;
    case CloudFieldType::Long:
      if (v.is_string()) {
        if (auto i = wholeText<std::int64_t>(v.get_ref<const std::string&>())) return CloudValue(*i);
        return std::nullopt;
      }
      // A Boolean falls through to here and gives nothing, because wholeNumber takes only numbers.
      if (auto i = wholeNumber<std::int64_t>(v)) return CloudValue(*i);
      return std::nullopt;
  }
  return std::nullopt;
}

// The limit must suit the value's type: NotNegative and UpgradeLevel unpack an int, Finite a
// float, and std::get throws on a mismatch. That is why intField takes a limit while floatField
// fixes its own.
bool withinCloudLimit(CloudLimit limit, const CloudValue& value) {
  switch (limit) {
    case CloudLimit::None: return true;
    case CloudLimit::NotNegative: return std::get<int>(value) >= 0;
    // Both ends are allowed, so 0 and kMaxUpgradeLevel itself pass.
    case CloudLimit::UpgradeLevel: return std::get<int>(value) >= 0 && std::get<int>(value) <= kMaxUpgradeLevel;
    case CloudLimit::Finite: return std::isfinite(std::get<float>(value));
  }
  return true;
}

namespace {
// Hero 0 needs no unlocking, which makes it the fallback in readCloudRecord. A number outside 0 to
// 3 counts as locked, so an unknown hero in a record is also replaced.
bool heroUnlocked(P& store, int hero) {
  switch (hero) {
    case 0: return true;
    case 1: return store.IsNinjaFrogUnlocked();
    case 2: return store.IsPinkManUnlocked();
    case 3: return store.IsVirtualGuyUnlocked();
    default: return false;
  }
}
}  // namespace

// With a null store this is a dry run: fields are looked up, converted, checked and counted the
// same way, but nothing is written or logged and the hero check is left out. One bad field does
// not stop the rest; its name goes into the skipped list and the loop moves on, so a record may be
// applied in part.
CloudReadResult readCloudRecord(const AccountDocument& record, PlayerPrefsHandler* store) {
  CloudReadResult result;
  if (!record.is_object()) {
    if (store) logWarning("cloud record: not a map of fields; nothing read");
    return result;
  }
  // Star flags move the overall count as they are set, so the record's own count goes in after all of them.
  const CloudField* overall = nullptr;
  CloudValue overallValue;
  for (const auto& [name, value] : record.items()) {
    const CloudField* field = findCloudField(name);
    // Unknown names and null values are skipped without a warning, unlike values that fail
    // conversion or their limit. A null leaves the stored value as it was.
    if (!field || value.is_null()) {
      result.skipped.push_back(name);
      continue;
    }
    const std::optional<CloudValue> converted = convertCloudValue(field->type, value);
    // The limit is looked at only after a successful conversion, as there is no value to unpack
    // otherwise.
    const bool held = converted && withinCloudLimit(field->limit, *converted);
    if (!held) {
      if (store)
        logWarning("cloud record: field \"", name, "\" skipped: ",
                   converted ? "a value the game never holds" : "its value does not convert");
      result.skipped.push_back(name);
      continue;
    }
    // Counted before the dry-run exit, so both kinds of run report the same number, including the
    // star count whose write is put off.
    ++result.accepted;
    if (!store) continue;
    if (field->name == "level_stars_amount_collected_overall") {
      overall = field;
      // Copied, because the converted value ends with this turn of the loop.
      overallValue = *converted;
    } else {
      field->write(*store, *converted);
    }
  }
  if (!store) return result;
  if (overall) overall->write(*store, overallValue);
  // Checked after all writes, since the record may have set the selection at any point in the
  // loop. The hero is read back from the store, so a locked choice is also replaced when the
  // record names no hero at all.
  const int hero = store->GetSelectedHero();
  if (!heroUnlocked(*store, hero)) {
    logInfo("cloud record: the selected hero ", hero, " is locked on this device; hero 0 is selected");
    store->SetSelectedHero(0);
    result.heroReset = true;
  }
  return result;
}

}  // namespace leap
