/*
 * Runs the account and cloud-record side of the game against a real account database in a
 * temporary folder. A test opens a device, adds the authentication and cloud handlers to its
 * world, and runs frames until the worker and the main thread have settled. It then compares the
 * signed-in user, the store's count of save requests and the documents in the database. Sign-in
 * results arrive from other threads, so a check on them comes after settling or after waiting on a
 * promise. Ending a run and starting another keeps the files, which is how restarts and second
 * devices are played through.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/content/Paths.hpp"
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

// One device's run of the game over a data folder, on an account database that several devices may share.
class AccountGameTest : public AccountDevicesTest {
 protected:
  // Opens the first device but does not bring up the services, so a test can choose the order
  // itself or use the store without them.
  void SetUp() override {
    AccountDevicesTest::SetUp();
    startRun("deviceA");
  }
  void startRun(const std::string& device, bool enabled = true, bool withService = true) {
    openDevice(device, enabled, withService);
  }
  // The old run must end first, because the data folder, backend and current service are global.
  // The files stay: the same name carries on that device's save, and another name starts a new
  // device on the same account database.
  void restart(const std::string& device = "deviceA") {
    endRun();
    startRun(device);
  }
  void bringUp() { bringUpServices(); }
  void settle(int frames = 6) { settleFrames(frames); }
  AuthenticationHandler& auth() { return AuthenticationHandler::Instance(); }
  PlayerPrefsHandler& store() { return PlayerPrefsHandler::Instance(); }
  // Gives an empty string when nobody is signed in, so tests assert that it is not empty where
  // that matters.
  std::string uid() {
    auto u = auth().User();
    return u ? u->userId() : "";
  }
  // Reads through the service as the signed-in user, so another player's record comes back as a
  // failure. To count documents whoever owns them, use documentsInFile().
  DocumentResult record(const std::string& id) { return service_->database().getNow("users", id); }
  // Every document in the shared file, looked at from outside the service.
  int documentsInFile() { return countInAccountFile("SELECT COUNT(*) FROM documents"); }

};

TEST_F(AccountGameTest, AFirstStartSignsInAnonymouslyAndTheStartUpRecordIsWrittenOncePerRun) {
  bringUp();
  settle();
  ASSERT_TRUE(auth().isReady());
  EXPECT_EQ(auth().state(), AuthenticationHandler::State::Ready);
  ASSERT_TRUE(auth().User());
  EXPECT_TRUE(auth().User()->isAnonymous());
  EXPECT_FALSE(auth().IsSaved());
  ASSERT_TRUE(auth().GetAuth() && auth().GetOtherAuth());
  EXPECT_EQ(auth().GetAuth()->currentUser(), auth().User());
  // The secondary instance starts without a user; the anonymous sign-in takes place on the primary
  // one only.
  EXPECT_EQ(auth().GetOtherAuth()->currentUser(), nullptr);
  EXPECT_NE(auth().GetEMailAuth(), nullptr);
  EXPECT_EQ(store().cloudSaveRequests(), 1);
  const std::string first = uid();
  DocumentResult r = record(first);
  ASSERT_TRUE(r.ok && r.exists) << r.error;
  EXPECT_EQ(r.data.size(), 183u);
  EXPECT_EQ(r.data.at("playstarts"), 1);

  // The same player after a restart, and one record for the new run's start.
  restart();
  bringUp();
  settle();
  EXPECT_EQ(uid(), first);
  // The count is 1 again and not 2, because it belongs to the store of the current run. The rise
  // of playstarts from 1 to 2 shows that the record itself was written anew.
  EXPECT_EQ(store().cloudSaveRequests(), 1);
  r = record(first);
  ASSERT_TRUE(r.exists);
  EXPECT_EQ(r.data.at("playstarts"), 2);
}

TEST_F(AccountGameTest, AStoreThatFindsTheUserAtItsStartWritesTheRecordThereAndNotAgain) {
  // The handlers are added by hand, since bringUpServices() would open the store first. Here the
  // user is signed in before this test first asks for the store.
  world_->createObject("AuthenticationHandler")->AddComponent<AuthenticationHandler>();
  world_->createObject("CloudDatabaseHandler")->AddComponent<CloudDatabaseHandler>();
  settle();
  ASSERT_TRUE(auth().User());
  // This first use finds a user already there and makes the save request itself. The second settle
  // below would bring out a further one.
  PlayerPrefsHandler& s = store();
  EXPECT_EQ(s.cloudSaveRequests(), 1);
  settle();
  EXPECT_EQ(s.cloudSaveRequests(), 1);
  EXPECT_EQ(record(uid()).data.at("playstarts"), 1);
}

// The names the record carries, in order, spelled out from the saved format.
std::vector<std::string> expectedNames() {
  // The groups add up to the 183 fields the tests expect: 7 + 57 stars + 11 + 19 levels + 42
  // missions + 12 + 12 hero levels + 23.
  std::vector<std::string> n = {"hearts", "diamonds", "enemies", "destroyed_boxes", "music_volume", "sound_volume",
                                "locale"};
  // The zero after the name is fixed text and not padding: level 1, star 0 gives
  // level_stars_collected010, and level 18, star 2 gives level_stars_collected0182.
  for (int l = 0; l <= 18; ++l)
    for (int s = 0; s < 3; ++s) n.push_back("level_stars_collected0" + std::to_string(l) + std::to_string(s));
  for (const char* k : {"level_stars_amount_collected_overall", "notifications", "show_effects", "coins", "coins_total",
                        "shoot_total", "playstarts", "score_total", "death_total", "missions_claimed_total", "ammo"})
    n.push_back(k);
  for (int l = 0; l <= 18; ++l) n.push_back("level_completed0" + std::to_string(l));
  const std::pair<const char*, int> missions[] = {{"coins_mission", 7}, {"death_mission", 2}, {"score_mission", 11},
                                                  {"shoot_mission", 2}, {"kills_mission", 8}, {"play_start_mission", 3},
                                                  {"box_destroyed_mission", 7}, {"claim_mission", 2}};
  // The number follows the mission name directly, as in missioncoins_mission0 to
  // missioncoins_mission6.
  for (const auto& [m, count] : missions)
    for (int i = 0; i < count; ++i) n.push_back(std::string("mission") + m + std::to_string(i));
  for (const char* k : {"last_heart_reward", "selected_level_items_1", "selected_level_items_2",
                        "selected_level_items_3", "selected_level_items_4", "auth_type_play_fab",
                        "last_display_name_change", "first_game_start",
                        "green_arrow_current_upgrade_level_for_attack", "green_arrow_current_upgrade_level_for_firerate",
                        "green_arrow_current_upgrade_level_for_speed", "selected_weapon"})
    n.push_back(k);
  for (const char* hero : {"mask_dude", "ninja_frog", "pink_man", "virtual_guy"})
    for (const char* a : {"health", "jump", "speed"})
      n.push_back(std::string(hero) + "_current_upgrade_level_for_" + a);
  for (const char* k : {"selected_hero", "item_plus_time", "item_gravity_coins", "item_super", "item_Speed",
                        "item_shield", "item_magnet", "item_freeze", "item_feather", "tiktok_clicked",
                        "facebook_clicked", "twitter_clicked", "discord_clicked", "tumblr_clicked", "instagram_clicked",
                        "pinterest_clicked", "youtube_clicked", "lootbox_amount0", "lootbox_amount1", "lootbox_amount2",
                        "lootbox_amount3", "lootbox_amount4", "vip"})
    n.push_back(k);
  return n;
}

TEST_F(AccountGameTest, TheFreshInstallRecordCarriesTheDefaultsUnderTheSavedFormatsNamesInOrder) {
  bringUp();
  settle();
  const DocumentResult r = record(uid());
  ASSERT_TRUE(r.exists);
  std::vector<std::string> names;
  for (const auto& [k, v] : r.data.items()) names.push_back(k);
  // Comparing vectors checks the order too. The expected names are not alphabetical, so the
  // document has to keep the order in which its fields were added.
  EXPECT_EQ(names, expectedNames());
  ASSERT_EQ(cloudRecordFields().size(), 183u);

  // Only the fields whose default is not the zero of their type; all others are expected to be 0,
  // 0.0, false or empty.
  const std::pair<const char*, AccountDocument> notZero[] = {
      {"hearts", 5},
      {"diamonds", 10},
      {"ammo", 20},
      {"music_volume", -7.0},
      {"locale", Preferences::systemLanguage()},
      {"notifications", 1},
      {"show_effects", 1},
      {"playstarts", 1},
      {"auth_type_play_fab", "Anonym"},
      {"last_heart_reward", "0"},
      {"first_game_start", true},
  };
  // Each field first gets the zero of its type, which the table above may then replace: hearts
  // starts at 0 and becomes 5. The JSON type is checked separately because an integer and a float
  // of the same value compare equal.
  for (const CloudField& f : cloudRecordFields()) {
    SCOPED_TRACE(f.name);
    const AccountDocument& v = r.data.at(f.name);
    AccountDocument want;
    switch (f.type) {
      case CloudFieldType::Int: EXPECT_TRUE(v.is_number_integer()); want = 0; break;
      case CloudFieldType::Long: EXPECT_TRUE(v.is_number_integer()); want = 0; break;
      case CloudFieldType::Float: EXPECT_TRUE(v.is_number_float()); want = 0.0; break;
      case CloudFieldType::Bool: EXPECT_TRUE(v.is_boolean()); want = false; break;
      case CloudFieldType::Text: EXPECT_TRUE(v.is_string()); want = ""; break;
    }
    for (const auto& [name, value] : notZero)
      if (f.name == name) want = value;
    EXPECT_EQ(v, want);
  }
  // Building the record saved every key it reads.
  const json saved = PlayerPrefsHandler::savedReport();
  // Keys on the device can be spelled differently from names in the record: lootbox_amount_4 is
  // saved here, while the record says lootbox_amount4.
  for (const char* key : {"level_stars_collected0182", "missionclaim_mission1", "lootbox_amount_4", "youtube_clicked"})
    EXPECT_TRUE(saved.contains(key)) << key;
}

TEST_F(AccountGameTest, OneStarIsItsOwnFieldAndWhatStaysOnTheDeviceStaysOutOfTheRecord) {
  PlayerPrefsHandler& s = store();
  // The arguments are world, level, star and value, so this is the field
  // level_stars_collected0141, the only star field expected to be 1.
  s.SetPlayerStar(0, 14, 1, 1);
  // Beyond the record: level 19, another world, unlocks, item upgrades, news.
  s.SetPlayerStar(0, 19, 0, 1);
  s.SetLevelCompleted(0, 19, 1);
  s.SetPlayerStar(1, 2, 0, 1);
  s.SetNinjaFrogUnlocked(1);
  s.SetMagnetCurrentUpgradeLevelForDuration(4);
  s.SetReadNews("n1", 1);
  s.SetLootboxAmount(2, 3);
  s.SetItemSpeedAmount(6);
  // Built straight from the store, so this test needs neither a signed-in user nor the handlers.
  const AccountDocument rec = buildCloudRecord(s);
  ASSERT_EQ(rec.size(), 183u);
  for (const auto& [name, value] : rec.items()) {
    if (name.rfind("level_stars_collected0", 0) != 0) continue;
    EXPECT_EQ(value, name == "level_stars_collected0141" ? 1 : 0) << name;
  }
  // Three stars were set, two of them outside the fields the record carries. The overall count
  // still includes them, so it cannot be worked out from the star fields.
  EXPECT_EQ(rec.at("level_stars_amount_collected_overall"), 3) << "the overall count is the store's";
  EXPECT_EQ(rec.at("lootbox_amount2"), 3);
  EXPECT_EQ(rec.at("item_Speed"), 6);
  for (const auto& [name, value] : rec.items()) {
    EXPECT_EQ(name.find("unlocked"), std::string::npos) << name;
    EXPECT_EQ(name.find("upgrade_level_for_duration"), std::string::npos) << name;
    EXPECT_EQ(name.find("read_news"), std::string::npos) << name;
    EXPECT_FALSE(name == "level_completed019" || name == "level_stars_collected0190") << name;
  }
}

TEST_F(AccountGameTest, ASecondSaveReplacesTheWholeDocument) {
  bringUp();
  settle();
  const std::string id = uid();
  // Puts a two-field document in place of the start-up record. If a save merged its fields into
  // what is there, "stale" would survive it.
  service_->database().set("users", id, {{"stale", 1}, {"coins", 3}}, nullptr);
  store().SetCoins(42);
  store().SaveToCloud();
  settle();
  const DocumentResult r = record(id);
  ASSERT_TRUE(r.exists);
  EXPECT_EQ(r.data.size(), 183u);
  EXPECT_FALSE(r.data.contains("stale"));
  EXPECT_EQ(r.data.at("coins"), 42);
}

TEST_F(AccountGameTest, ATakeoverThatSignedThePrimaryOutEndsSignedInAndASecondaryUserAloneWritesNothing) {
  bringUp();
  settle();
  const std::string before = uid();
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(documentsInFile(), 1);
  std::atomic<int> changes{0};
  // Counts changes on the primary instance only. The counter is atomic because the handler can run
  // on a thread other than the test's.
  auth().GetAuth()->stateChanged().subscribe([&] { ++changes; });

  // While linking runs, a sign-out stays signed out.
  auth().SetLinkingInProgress(true);
  auth().SignOut();
  settle();
  EXPECT_EQ(auth().User(), nullptr);
  EXPECT_EQ(auth().GetAuth()->currentUser(), nullptr);
  // Just the sign-out. A second change here would mean that the handler had signed a new player in
  // despite the linking flag.
  EXPECT_EQ(changes, 1);

  // Only the secondary instance has a user: the store's probe sees it, the record goes nowhere.
  std::promise<AccountResult> signedIn;
  auth().GetOtherAuth()->signInAnonymously([&](const AccountResult& r) { signedIn.set_value(r); });
  // Waits without running frames, which works only because the callback does not depend on the
  // main thread's queue.
  ASSERT_TRUE(signedIn.get_future().get().ok);
  EXPECT_TRUE(AccountSeam::hasSignedInUser());
  EXPECT_EQ(auth().User(), nullptr) << "the secondary instance never changes the user";
  const int requests = store().cloudSaveRequests();
  store().SaveToCloud();
  settle();
  // The counter goes up with the request, even though no document is written for want of a primary
  // user. It says nothing about whether a save reached the database.
  EXPECT_EQ(store().cloudSaveRequests(), requests + 1);
  EXPECT_EQ(documentsInFile(), 1);

  // Clearing the flag with nobody on the primary instance signs the player in, once.
  auth().SetLinkingInProgress(false);
  // The sign-in started by clearing the flag finishes on the worker, so the user can be checked
  // only after settling.
  settle();
  ASSERT_TRUE(auth().User());
  // Signing out gave up the first anonymous account, so the player is now a new one. The change
  // count of 2 is the sign-out plus this sign-in.
  EXPECT_NE(uid(), before);
  EXPECT_TRUE(auth().User()->isAnonymous());
  EXPECT_EQ(changes, 2);
  // Clearing it again, or with someone signed in, changes nothing.
  auth().SetLinkingInProgress(false);
  auth().SetLinkingInProgress(true);
  auth().SetLinkingInProgress(false);
  settle();
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(documentsInFile(), 1) << "the run's start-up record was written once, for the first user";
}

TEST_F(AccountGameTest, UnlinkingAnAnonymousAccountDoesNothingAndALinkedOneIsUnlinked) {
  bringUp();
  settle();
  std::atomic<int> unlinked{0};
  const SubscriptionId sub = AuthenticationHandler::Unlinked.subscribe([&] { ++unlinked; });
  // Held so that the checks below can tell the same user object from a new one: unlinking must not
  // replace it in either case.
  const auto user = auth().User();
  auth().UnlinkAccount();
  settle();
  EXPECT_EQ(auth().User(), user);
  EXPECT_EQ(unlinked, 0);

  std::promise<AccountResult> linked;
  auth().GetAuth()->linkWithEmail("hero@example.org", "jump and run", [&](const AccountResult& r) { linked.set_value(r); });
  // The link has finished once the future is ready. No frames run before the next checks, so they
  // read the provider list of the live user.
  ASSERT_TRUE(linked.get_future().get().ok);
  // The live user carries its new provider entry without any sign-in change.
  EXPECT_TRUE(auth().IsSaved());
  EXPECT_TRUE(auth().IsSavedByEMail());
  EXPECT_FALSE(auth().IsSavedByGoogle());
  auth().UnlinkAccount();
  settle();
  EXPECT_FALSE(auth().IsSavedByEMail());
  EXPECT_EQ(auth().User(), user);
  EXPECT_EQ(unlinked, 1);
  // The event is static and outlives the test, while the handler refers to a local counter, so it
  // must be taken off before the test returns.
  AuthenticationHandler::Unlinked.unsubscribe(sub);
}

TEST_F(AccountGameTest, AnUnavailableServiceStaysInertAndTheGamePlaysOn) {
  struct Case {
    const char* name;
    bool enabled;
    bool withService;
  };
  // The first case has a service that is switched off, the second none at all. In the second the
  // enabled flag has no effect, as no configuration is built.
  const Case cases[] = {{"switched off", false, true}, {"no service at all", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Closes the run opened by SetUp or by the previous case before the device is opened with
    // other settings.
    endRun();
    startRun("deviceA", c.enabled, c.withService);
    std::atomic<int> ready{0};
    const SubscriptionId sub = AuthenticationHandler::Ready.subscribe([&] { ++ready; });
    bringUp();
    settle();
    EXPECT_EQ(auth().state(), AuthenticationHandler::State::Unavailable);
    EXPECT_FALSE(auth().isReady());
    EXPECT_EQ(auth().User(), nullptr);
    EXPECT_EQ(auth().GetAuth(), nullptr);
    EXPECT_EQ(auth().GetOtherAuth(), nullptr);
    EXPECT_FALSE(auth().IsSaved());
    EXPECT_FALSE(AccountSeam::hasSignedInUser());
    // Each of these calls has to be harmless without a service. Clearing the flag matters most,
    // since with a working service and no user it starts a sign-in.
    auth().SetLinkingInProgress(true);
    auth().SetLinkingInProgress(false);
    auth().SignOut();
    auth().DeleteUser();
    auth().UnlinkAccount();
    store().SaveToCloud();
    settle();
    EXPECT_EQ(auth().User(), nullptr);
    EXPECT_EQ(ready, 0);
    EXPECT_EQ(store().GetPlayStarts(), 1);
    AuthenticationHandler::Ready.unsubscribe(sub);
    EXPECT_FALSE(fs::exists(root_ / "deviceA" / "account.token"));
    // Removed so that the next case starts from an empty save; otherwise its play-start count
    // would be 2 and not 1.
    fs::remove_all(root_ / "deviceA");
  }
}

TEST_F(AccountGameTest, TwoDataFoldersOnOneFileAreTwoPlayersWhoCannotReadEachOthersRecord) {
  bringUp();
  settle();
  const std::string a = uid();
  restart("deviceB");
  bringUp();
  settle();
  const std::string b = uid();
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(record(b).data.at("playstarts"), 1);
  // The document exists, as the count of 2 below shows, but the service reports neither success
  // nor existence to the other player.
  const DocumentResult theirs = record(a);
  EXPECT_FALSE(theirs.ok);
  EXPECT_FALSE(theirs.exists);
  EXPECT_EQ(documentsInFile(), 2);
  restart("deviceA");
  bringUp();
  settle();
  // Back on the first folder the first player returns, so the identity goes with the device's
  // folder and not with whoever last used the shared database.
  EXPECT_EQ(uid(), a);
  EXPECT_EQ(record(a).data.at("playstarts"), 2);
  EXPECT_FALSE(record(b).ok);
}

TEST_F(AccountGameTest, SignInChangesOnTheWorkerWhileTheMainThreadReadsTheSaveState) {
  bringUp();
  settle();
  ASSERT_TRUE(auth().User());
  AccountAuth* primary = auth().GetAuth();
  std::atomic<bool> done{false};
  // Each sign-out runs the state handler on this thread, whose anonymous sign-in then lands on the worker.
  std::thread churn([&] {
    for (int i = 0; i < 40; ++i) {
      primary->signOut();
      std::this_thread::yield();
    }
    done = true;
  });
  std::set<std::string> seen;
  int reads = 0;
  // On a loaded machine the churn can end before a read catches a user: read on until the last sign-in lands.
  while (!done || reads < 100 || (seen.empty() && reads < 5'000'000)) {
    if (auto u = auth().User()) seen.insert(u->userId());
    // Holds at any moment of the churn, because there is either no user or an anonymous one, and
    // neither counts as saved.
    EXPECT_FALSE(auth().IsSaved());
    (void)auth().LinkingInProgress();
    (void)AccountSeam::hasSignedInUser();
    ++reads;
  }
  // Joining first makes sure that no further sign-out can follow; settling then lets the sign-in
  // after the last one land before the user is checked.
  churn.join();
  settle();
  ASSERT_TRUE(auth().User()) << "the last sign-out was followed by a sign-in";
  EXPECT_EQ(auth().User(), primary->currentUser());
  EXPECT_GE(seen.size(), 1u);
  EXPECT_EQ(store().cloudSaveRequests(), 1) << "later users of the run do not write the start-up record again";
}

}  // namespace
}  // namespace leap
