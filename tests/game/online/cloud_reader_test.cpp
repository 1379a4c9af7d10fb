/*
 * Follows a cloud record on its way into the local store: conversion of single fields, limits, the
 * star count, the selected hero, loading through the account service, access by the owner, a round
 * trip between two devices, and deletion. The conversion tests call readCloudRecord on a store
 * opened without the service; the others start a device with it and go through
 * CloudDatabaseHandler. Answers arrive over frames or on a worker thread, so the helpers run
 * frames or wait on a future before anything is checked. The devices share one account file under
 * root_, while each device name has a store of its own.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/Paths.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Services.hpp"
#include "engine/core/World.hpp"
#include "engine/services/AccountService.hpp"
#include "engine/services/Preferences.hpp"
#include "game/core/AccountSeam.hpp"
#include "game/core/CloudRecord.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/online/AuthenticationHandler.hpp"
#include "game/online/CloudDatabaseHandler.hpp"
#include "tests/game/online/AccountDevices.hpp"

namespace leap {
namespace {

namespace fs = std::filesystem;
using P = PlayerPrefsHandler;
using Doc = AccountDocument;

// Devices over their own data folders on one account file; a device without the service is a bare store.
class CloudReaderTest : public AccountDevicesTest {
 protected:
  void startRun(const std::string& device, bool withService = true) { openDevice(device, true, withService); }
  // Ends the current run before the next one opens. A new name gives a fresh store, and a name
  // used before reads that device's files again.
  void restart(const std::string& device, bool withService = true) {
    endRun();
    startRun(device, withService);
  }
  // The frames after the start let the sign-in and the first record write finish; user() is relied
  // on only after them.
  void bringUp() {
    bringUpServices();
    settle();
  }
  void settle(int frames = 6) { settleFrames(frames); }
  P& store() { return P::Instance(); }
  AuthenticationHandler& auth() { return AuthenticationHandler::Instance(); }
  CloudDatabaseHandler& cloud() { return CloudDatabaseHandler::Instance(); }
  std::shared_ptr<AccountUser> user() { return auth().User(); }
  // The saved text form of a key in the backend, or "" when the key was never written.
  std::string saved(const std::string& key) {
    // Searches the backend itself instead of asking a getter, so a key that was never written is
    // not mistaken for one that holds a default value. A key saved with an empty text also gives
    // "".
    for (auto& [k, v] : P::backend().all())
      if (k == key) return std::visit([](const auto& x) { return text(x); }, v);
    return "";
  }
  static std::string text(int v) { return std::to_string(v); }
  static std::string text(float v) { return str(v); }
  static std::string text(const std::string& v) { return v; }

  struct Loaded {
    bool ok = false;
    std::string error;
  };
  // Load, waited for over frames.
  Loaded load(std::shared_ptr<AccountUser> u) {
    std::optional<Loaded> out;
    cloud().Load(std::move(u), [&](bool ok, const std::string& error) { out = Loaded{ok, error}; });
    // Runs single frames until the callback has answered, 20 at the most. Without an answer the
    // check below fails and the caller gets a result whose ok is false.
    for (int i = 0; i < 20 && !out; ++i) settle(1);
    EXPECT_TRUE(out.has_value()) << "Load never completed";
    return out.value_or(Loaded{});
  }
  // The user signed in on this device's secondary instance with that e-mail and password.
  std::shared_ptr<AccountUser> signInSecondary(const std::string& email, const std::string& password) {
    // The completion runs on the account worker, so this thread can block on the future without
    // running frames.
    std::promise<AccountResult> done;
    auth().GetOtherAuth()->signInWithEmail(email, password, [&](const AccountResult& r) { done.set_value(r); });
    const AccountResult r = done.get_future().get();
    EXPECT_TRUE(r.ok) << r.error;
    return r.user;
  }
  void linkPrimary(const std::string& email, const std::string& password) {
    std::promise<AccountResult> done;
    auth().GetAuth()->linkWithEmail(email, password, [&](const AccountResult& r) { done.set_value(r); });
    const AccountResult r = done.get_future().get();
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(r.ok) << r.error;
  }
  // Writes a document body straight into the shared file, as a damaged service would leave it.
  void scribbleDocument(const std::string& id, const std::string& body) {
    // Lets the service finish what it has queued first, so that no pending write of its own
    // replaces the damaged body.
    service_->flush();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((root_ / "account.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE documents SET body = ? WHERE id = ?", -1, &st, nullptr), SQLITE_OK);
    sqlite3_bind_text(st, 1, body.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, id.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    // An UPDATE that matches no row also ends in SQLITE_DONE, so the change count is what proves
    // that the document was there.
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_close(db);
  }
};

// What one field of a record does to a fresh store: the saved key afterwards ("" = never written).
struct ConversionCase {
  const char* field;
  Doc value;
  // The store's key can differ from the record's field name: "lootbox_amount3" is saved as
  // "lootbox_amount_3", and "item_Speed" as "item_Speed_amount".
  const char* key;
  const char* expected;
  // Runs on the fresh store before the record is read, for a row whose result depends on what the
  // device already holds.
  std::function<void(P&)> before = nullptr;
};

TEST_F(CloudReaderTest, EachFieldIsConvertedAsItsRowSaysAndAValueThatDoesNotConvertLeavesTheKeyAlone) {
  // A number text must convert as a whole: "12" is taken, "12x" and " 12" are not. 12.0 has no
  // fraction and becomes 12, while 12.5 is refused; 2147483648 is one above the largest 32-bit
  // int. Field names are case-sensitive. A false for a mission neither writes the key nor takes
  // back a claim the device has. The star field ending in 0190 is read and the one ending in 0200
  // is not, because the level numbers end at 19.
  const std::vector<ConversionCase> cases = {
      {"hearts", 12, "hearts", "12"},
      {"hearts", "12", "hearts", "12"},
      {"hearts", "12x", "hearts", ""},
      {"hearts", " 12", "hearts", ""},
      {"hearts", true, "hearts", "1"},
      {"hearts", 12.5, "hearts", ""},
      {"hearts", 12.0, "hearts", "12"},
      {"hearts", 2147483648LL, "hearts", ""},
      {"hearts", nullptr, "hearts", ""},
      {"Hearts", 12, "hearts", ""},
      {"hearts", Doc::array({12}), "hearts", ""},
      {"music_volume", -12.5, "music_volume", "-12.5"},
      {"music_volume", "-3.25", "music_volume", "-3.25"},
      {"music_volume", 3, "music_volume", "3"},
      {"music_volume", "NaN", "music_volume", ""},
      {"music_volume", true, "music_volume", ""},
      {"sound_volume", "1,5", "sound_volume", ""},
      {"last_heart_reward", "638000000000000000", "last_heart_reward", "638000000000000000"},
      {"auth_type_play_fab", 7, "auth_type_play_fab", "7"},
      {"selected_level_items_2", "item_magnet", "selected_level_items_2", "item_magnet"},
      {"missionkills_mission3", true, "missionkills_mission3", "1"},
      {"missionkills_mission3", false, "missionkills_mission3", ""},
      {"missionkills_mission3", false, "missionkills_mission3", "1",
       [](P& p) { p.SetMissionRewardClaimed("kills_mission", 3); }},
      {"first_game_start", false, "first_game_start", "0"},
      {"vip", true, "vip", "1"},
      {"tiktok_clicked", 1, "tiktok_clicked", "1"},
      {"level_completed010", 1, "level_completed010", "1"},
      {"level_stars_collected0190", 1, "level_stars_collected0190", "1"},
      {"level_completed019", true, "level_completed019", "1"},
      {"level_stars_collected0200", 1, "level_stars_collected0200", ""},
      {"lootbox_amount3", 2, "lootbox_amount_3", "2"},
      {"item_Speed", "4", "item_Speed_amount", "4"},
  };
  int n = 0;
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(str(c.field, " = ", c.value.dump()));
    // Each row gets a store of its own, so a key written by an earlier row cannot make a later one
    // pass.
    restart("case" + std::to_string(n++), false);
    if (c.before) c.before(store());
    Doc record = Doc::object();
    record[c.field] = c.value;
    const CloudReadResult r = readCloudRecord(record, &store());
    EXPECT_EQ(saved(c.key), c.expected);
    // The record has one field, which counts once, as accepted or as skipped. Acceptance is
    // demanded only where the record itself must have saved the key; in the row with a before
    // step, the "1" is there already.
    const bool applies = std::string(c.expected) != "" && !c.before;
    EXPECT_EQ(r.accepted + r.skipped.size(), 1u);
    if (applies) EXPECT_EQ(r.accepted, 1);
  }

  // A long lives for the run only: its text is read as a 64-bit number, a fraction is not.
  restart("long", false);
  readCloudRecord(Doc{{"last_display_name_change", "9000000000123"}}, &store());
  EXPECT_EQ(store().GetLastDisplayNameChangedTime(), 9000000000123LL);
  // A refused value does not clear what is held: 1.5 is reported as skipped and the number read
  // above stays.
  const CloudReadResult fraction = readCloudRecord(Doc{{"last_display_name_change", 1.5}}, &store());
  EXPECT_EQ(fraction.skipped, std::vector<std::string>{"last_display_name_change"});
  EXPECT_EQ(store().GetLastDisplayNameChangedTime(), 9000000000123LL);
}

TEST_F(CloudReaderTest, TheOverallStarCountEndsAsTheRecordsWhereverItsFieldComes) {
  const char* overall = "level_stars_amount_collected_overall";
  // The digits at the end of a star field are the arguments of HasPlayerStar run together: 000 is
  // (0, 0, 0), 011 is (0, 1, 1) and 0192 is (0, 19, 2). The overall count stands first, in the
  // middle and last.
  const std::vector<std::vector<std::pair<std::string, Doc>>> orders = {
      {{overall, 7}, {"level_stars_collected000", 1}, {"level_stars_collected011", 1},
       {"level_stars_collected0192", 1}},
      {{"level_stars_collected000", 1}, {"level_stars_collected011", 1}, {overall, 7},
       {"level_stars_collected0192", 1}},
      {{"level_stars_collected000", 1}, {"level_stars_collected011", 1}, {"level_stars_collected0192", 1},
       {overall, 7}},
  };
  int n = 0;
  for (const auto& order : orders) {
    SCOPED_TRACE(n);
    restart("order" + std::to_string(n++), false);
    // One star is already here; one the device has is not in the record and stays.
    store().SetPlayerStar(0, 0, 0, 1);
    store().SetPlayerStar(0, 5, 1, 1);
    // Setting two stars has moved the device's count to 2. The record brings three stars, one of
    // them already here, so counting alone would end at 4; the record's 7 has to win over that.
    ASSERT_EQ(store().GetLevelStarsAmountCollectedOverall(), 2);
    Doc record = Doc::object();
    for (const auto& [name, value] : order) record[name] = value;
    readCloudRecord(record, &store());
    EXPECT_EQ(store().GetLevelStarsAmountCollectedOverall(), 7);
    EXPECT_EQ(saved(overall), "7");
    EXPECT_EQ(store().HasPlayerStar(0, 1, 1), 1);
    EXPECT_EQ(store().HasPlayerStar(0, 19, 2), 1);
    EXPECT_EQ(store().HasPlayerStar(0, 5, 1), 1);
  }
  // Without the count in the record, the stars it restores move the device's count by one each.
  restart("no-count", false);
  store().SetPlayerStar(0, 0, 0, 1);
  // The count stands at 1 here. Star 000 is already held and adds nothing, star 001 adds one,
  // which gives 2.
  readCloudRecord(Doc{{"level_stars_collected000", 1}, {"level_stars_collected001", 1}}, &store());
  EXPECT_EQ(store().GetLevelStarsAmountCollectedOverall(), 2);
}

TEST_F(CloudReaderTest, ValuesTheGameNeverHoldsAreSkippedWithOneLineNamingTheField) {
  struct Skip {
    const char* field;
    Doc value;
    const char* key;
  };
  // Upgrade levels run from 0 to 10, so 11 and -1 are both outside. The amounts and totals listed
  // here take no negative number. A volume must be a finite float, and 1e39 is beyond the largest
  // one, about 3.4e38.
  const std::vector<Skip> skips = {
      {"green_arrow_current_upgrade_level_for_attack", 11, "green_arrow_current_upgrade_level_for_attack"},
      {"pink_man_current_upgrade_level_for_jump", -1, "pink_man_current_upgrade_level_for_jump"},
      {"virtual_guy_current_upgrade_level_for_health", "999", "virtual_guy_current_upgrade_level_for_health"},
      {"hearts", -1, "hearts"},
      {"diamonds", -5, "diamonds"},
      {"coins", "-100", "coins"},
      {"coins_total", -1, "coins_total"},
      {"score_total", -1, "score_total"},
      {"death_total", -1, "death_total"},
      {"enemies", -1, "enemies"},
      {"destroyed_boxes", -1, "destroyed_boxes"},
      {"shoot_total", -1, "shoot_total"},
      {"playstarts", -1, "playstarts"},
      {"missions_claimed_total", -1, "missions_claimed_total"},
      {"ammo", -20, "ammo"},
      {"level_stars_amount_collected_overall", -3, "level_stars_amount_collected_overall"},
      {"item_super", -1, "item_super_amount"},
      {"item_feather", -2, "item_feather_amount"},
      {"lootbox_amount2", -1, "lootbox_amount_2"},
      {"music_volume", "inf", "music_volume"},
      {"sound_volume", 1e39, "sound_volume"},
      {"sound_volume", "-nan", "sound_volume"},
  };
  restart("skips", false);
  for (const Skip& s : skips) {
    SCOPED_TRACE(str(s.field, " = ", s.value.dump()));
    // The rows share one store and one log, so the warning count and the saved text are noted
    // before each read and compared after it.
    const int warnings = Log::warningCount();
    const std::string was = saved(s.key);
    const CloudReadResult r = readCloudRecord(Doc{{s.field, s.value}}, &store());
    EXPECT_EQ(r.accepted, 0);
    EXPECT_EQ(r.skipped, std::vector<std::string>{s.field});
    EXPECT_EQ(saved(s.key), was);
    EXPECT_EQ(Log::warningCount(), warnings + 1);
    EXPECT_NE(Log::lastProblem().find(str('"', s.field, '"')), std::string::npos) << Log::lastProblem();
    // dump gives a text value with its quotes, so "-100" is looked for as quoted text and -1 as a
    // bare number.
    EXPECT_EQ(Log::lastProblem().find(s.value.dump()), std::string::npos) << "no value in the log";
  }
  // The ends of what the game holds are taken.
  const CloudReadResult edges = readCloudRecord(
      Doc{{"mask_dude_current_upgrade_level_for_speed", 10}, {"ninja_frog_current_upgrade_level_for_speed", 0},
          {"hearts", 0}, {"lootbox_amount0", 0}, {"music_volume", -80}},
      &store());
  EXPECT_EQ(edges.accepted, 5);
  EXPECT_TRUE(edges.skipped.empty());
  EXPECT_EQ(saved("mask_dude_current_upgrade_level_for_speed"), "10");
  EXPECT_EQ(saved("hearts"), "0");
}

TEST_F(CloudReaderTest, ARecordThatSelectsAHeroLockedHereLeavesHeroZeroSelected) {
  struct HeroCase {
    Doc selected;
    std::function<void(P&)> unlock;
    int expected;
  };
  // Hero 2 needs the pink man unlocked and hero 3 the virtual guy; unlocking the pink man does not
  // help a record that asks for hero 1. The numbers 9 and -1 also end at hero 0, which needs no
  // unlocking.
  const std::vector<HeroCase> cases = {
      {2, nullptr, 0},
      {2, [](P& p) { p.SetPinkManUnlocked(1); }, 2},
      {1, [](P& p) { p.SetPinkManUnlocked(1); }, 0},
      {3, [](P& p) { p.SetVirtualGuyUnlocked(1); }, 3},
      {9, nullptr, 0},
      {-1, nullptr, 0},
      {0, nullptr, 0},
  };
  int n = 0;
  for (const HeroCase& c : cases) {
    SCOPED_TRACE(c.selected.dump());
    restart("hero" + std::to_string(n++), false);
    if (c.unlock) c.unlock(store());
    // The hearts in the same record show that a refused hero does not stop the other fields.
    const CloudReadResult r = readCloudRecord(Doc{{"selected_hero", c.selected}, {"hearts", 3}}, &store());
    EXPECT_EQ(store().GetSelectedHero(), c.expected);
    EXPECT_EQ(saved("selected_hero"), std::to_string(c.expected));
    // The flag tells a forced change from a plain choice: asking for a locked 2 gives 0 and true,
    // asking for 0 gives 0 and false.
    EXPECT_EQ(r.heroReset, c.expected != c.selected.get<int>());
    EXPECT_EQ(saved("hearts"), "3");
  }
}

TEST_F(CloudReaderTest, LoadCompletesForNobodyAndForNoRecordAndAFailedReadAppliesNothing) {
  startRun("deviceA");
  bringUp();
  ASSERT_TRUE(user());
  store().SetHearts(4);

  // Having no user to load for counts as success, and nothing is read.
  Loaded nobody = load(nullptr);
  EXPECT_TRUE(nobody.ok);
  // The start-up record exists; a user whose record is gone has none.
  cloud().DeleteDocument(user()->userId());
  settle();
  // Without this check, a deletion that failed would let the next load succeed by reading the old
  // record, and the case of no record would go untested.
  ASSERT_FALSE(service_->database().getNow("users", user()->userId()).exists);
  Loaded none = load(user());
  EXPECT_TRUE(none.ok) << none.error;
  EXPECT_EQ(saved("hearts"), "4");

  // A record that does not read fails the load, and not one field of it is set.
  store().SaveToCloud();
  settle();
  // The closing brace is missing, while both fields before it are readable. A reader that set
  // fields as it parsed would leave 12 hearts and 99 diamonds behind.
  scribbleDocument(user()->userId(), R"({"hearts": 12, "diamonds": 99)");
  Loaded failed = load(user());
  EXPECT_FALSE(failed.ok);
  EXPECT_NE(failed.error.find("damaged"), std::string::npos) << failed.error;
  EXPECT_EQ(store().GetHearts(), 4);
  EXPECT_EQ(store().GetDiamonds(), 10);

  // The halves apart: a failed snapshot applies nothing, a missing record changes nothing.
  CloudSnapshot broken;
  broken.error = "unreadable";
  broken.data = Doc{{"hearts", 1}};
  EXPECT_FALSE(CloudDatabaseHandler::ApplySnapshot(broken));
  CloudSnapshot missing;
  missing.ok = true;
  missing.data = Doc{{"hearts", 1}};
  EXPECT_TRUE(CloudDatabaseHandler::ApplySnapshot(missing));
  EXPECT_EQ(store().GetHearts(), 4);
}

TEST_F(CloudReaderTest, OnlyItsOwnerReadsARecordAndTheAnonymousPlayerIsRefusedAnothers) {
  startRun("deviceA");
  bringUp();
  // A fresh store has 5 hearts, so 2 marks the owner's record: 5 after a refused read and 2 after
  // the owner's own.
  store().SetHearts(2);
  linkPrimary("owner@example.com", "long enough password");
  store().SaveToCloud();
  settle();
  // The shared pointer keeps the user object alive after the run that signed it in has ended, so
  // its id can still be compared.
  const std::shared_ptr<AccountUser> owner = user();

  restart("deviceB");
  bringUp();
  ASSERT_TRUE(user());
  ASSERT_NE(user()->userId(), owner->userId());
  // The anonymous player on this device asks for the owner's record by its id: refused.
  const DocumentResult asked = service_->database().getNow("users", owner->userId());
  EXPECT_FALSE(asked.ok);
  EXPECT_NE(asked.error.find("permission denied"), std::string::npos) << asked.error;
  // A user object that is signed in nowhere here reads nothing either.
  Loaded stranger = load(std::make_shared<AccountUser>(owner->userId()));
  EXPECT_FALSE(stranger.ok);
  EXPECT_EQ(store().GetHearts(), 5);
  // Signed in with the account's password on the secondary instance, the owner reads its own record.
  const std::shared_ptr<AccountUser> signedIn = signInSecondary("owner@example.com", "long enough password");
  ASSERT_TRUE(signedIn);
  EXPECT_EQ(signedIn->userId(), owner->userId());
  Loaded own = load(signedIn);
  EXPECT_TRUE(own.ok) << own.error;
  EXPECT_EQ(store().GetHearts(), 2);
  EXPECT_EQ(user()->userId(), auth().GetAuth()->currentUser()->userId()) << "the player's own account is kept";
}

// A value unlike the fresh store's for every field the record carries, within what the game holds.
Doc changedValue(const CloudField& f, const Doc& fresh) {
  switch (f.type) {
    case CloudFieldType::Bool: return !fresh.get<bool>();
    case CloudFieldType::Int: {
      const int v = fresh.get<int>();
      // The changed number must differ from the fresh one and still pass the reader's limits. An
      // upgrade level becomes 7, inside 0 to 10. Elsewhere 0 and 1 swap, which keeps an on-off
      // number valid, and other numbers grow by three, as 5 hearts become 8.
      if (f.limit == CloudLimit::UpgradeLevel) return 7;
      return v == 0 ? 1 : v == 1 ? 0 : v + 3;
    }
    case CloudFieldType::Float: return fresh.get<double>() + 1.5;
    // An empty text gets an item name; one that already holds something gets a digit string of the
    // kind last_heart_reward takes.
    case CloudFieldType::Text: return fresh.get<std::string>().empty() ? "item_shield" : "638000000000000042";
    case CloudFieldType::Long: return 1234567890123LL;
  }
  // Each case above returns, so only a type that is not listed there gets here.
  return nullptr;
}

TEST_F(CloudReaderTest, ARecordSavedOnOneDeviceIsLoadedWholeOnAnother) {
  startRun("deviceA");
  bringUp();
  const Doc fresh = buildCloudRecord(store());
  Doc wanted = Doc::object();
  for (const CloudField& f : cloudRecordFields()) wanted[f.name] = changedValue(f, fresh.at(f.name));
  // With a null store the record is checked but not applied. This shows that each wanted value
  // passes the reader, so a difference found later cannot come from a value it refused.
  ASSERT_TRUE(readCloudRecord(wanted, nullptr).skipped.empty());
  // Through the store's own setters, so the record is what a player's progress would write.
  for (const CloudField& f : cloudRecordFields())
    f.write(store(), *convertCloudValue(f.type, wanted.at(f.name)));
  // The wanted record moves the selection from hero 0 to hero 1, and a hero locked on the device
  // falls back to 0. The unlock is therefore needed here and again on deviceB.
  store().SetNinjaFrogUnlocked(1);
  const Doc a = buildCloudRecord(store());
  for (const CloudField& f : cloudRecordFields())
    if (f.name != "level_stars_amount_collected_overall")
      EXPECT_NE(a.at(f.name), fresh.at(f.name)) << f.name << " still has its fresh value";
  linkPrimary("a@example.com", "long enough password");
  store().SaveToCloud();
  settle();
  ASSERT_EQ(service_->database().getNow("users", user()->userId()).data, a);

  restart("deviceB");
  bringUp();
  store().SetNinjaFrogUnlocked(1);  // unlocks stay on the device
  // Only the owner may read the record and deviceB's own player is another user, so the owner
  // signs in on the secondary instance.
  Loaded loaded = load(signInSecondary("a@example.com", "long enough password"));
  ASSERT_TRUE(loaded.ok) << loaded.error;
  const Doc b = buildCloudRecord(store());
  for (const CloudField& f : cloudRecordFields()) EXPECT_EQ(b.at(f.name), a.at(f.name)) << f.name;
  // What was set is saved: a new run of B over its files reads the same (the long lives for its run only).
  restart("deviceB", false);
  const Doc again = buildCloudRecord(store());
  for (const CloudField& f : cloudRecordFields()) {
    if (f.name == "playstarts" || f.type == CloudFieldType::Long) continue;
    EXPECT_EQ(again.at(f.name), a.at(f.name)) << f.name;
  }
  // Each run of a device adds one start, so the number loaded in the last run has grown by one.
  EXPECT_EQ(again.at("playstarts"), a.at("playstarts").get<int>() + 1);
}

TEST_F(CloudReaderTest, ARecordIsDeletedFromTheAccountWorkerAndAFailedDeletionIsLogged) {
  startRun("deviceA");
  bringUp();
  const std::string id = user()->userId();
  // The record has to exist at first, or the final check would pass without any deletion.
  ASSERT_TRUE(service_->database().getNow("users", id).exists);
  // Taken on the main thread, as an unlink does before its continuation runs on the worker.
  CloudDatabaseHandler& handler = cloud();
  // The anonymous sign-in serves only to get onto the worker, where its callback calls
  // DeleteDocument. The future is ready once the deletion has been asked for; the frames after it
  // let the deletion finish and a failure reach the log.
  const auto onWorker = [&](const std::string& target) {
    std::promise<void> asked;
    auth().GetOtherAuth()->signInAnonymously([&](const AccountResult&) {
      handler.DeleteDocument(target);
      asked.set_value();
    });
    asked.get_future().get();
    settle();
  };
  const int warnings = Log::warningCount();
  // This id is not the player's, so the deletion fails: one warning is logged and the player's own
  // record stays.
  onWorker("someone-else");
  EXPECT_EQ(Log::warningCount(), warnings + 1);
  EXPECT_NE(Log::lastProblem().find("deleting the cloud record failed"), std::string::npos) << Log::lastProblem();
  EXPECT_TRUE(service_->database().getNow("users", id).exists);
  onWorker(id);
  EXPECT_FALSE(service_->database().getNow("users", id).exists);
  // Still one above the start: the deletion that worked added no warning.
  EXPECT_EQ(Log::warningCount(), warnings + 1);
}

}  // namespace
}  // namespace leap
