#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Services.hpp"
#include "engine/services/AccountService.hpp"
#include "engine/services/SocialService.hpp"
#include "tests/GameRun.hpp"
#include "tests/TestFolders.hpp"

namespace leap {
namespace {

namespace fs = std::filesystem;

// One data folder's account service on the shared file, signed in anonymously (kept for the next start), with
// its social service.
struct Player {
  std::unique_ptr<AccountService> account;
  std::unique_ptr<SocialService> social;
  std::string uid;

  Player(const fs::path& db, const fs::path& data) {
    fs::create_directories(data);
    AccountService::Config c;
    c.databasePath = db.string();
    c.dataDir = data.string();
    account = std::make_unique<AccountService>(c);
    std::promise<AccountStatus> checked;
    account->checkDependencies([&](AccountStatus s) { checked.set_value(s); });
    EXPECT_EQ(checked.get_future().get(), AccountStatus::Available);
    std::promise<AccountResult> signedIn;
    account->defaultApp().auth().signInAnonymously([&](const AccountResult& r) { signedIn.set_value(r); });
    const AccountResult r = signedIn.get_future().get();
    EXPECT_TRUE(r.ok) << r.error;
    if (r.user) uid = r.user->userId();
    social = std::make_unique<SocialService>(*account, account->defaultApp().auth());
  }
  ~Player() {
    social.reset();
    account.reset();
    MainThread::drain();
  }
  void ask(const std::function<void(SocialService&, SocialContinuation)>& request, const std::string& what) {
    std::optional<SocialResult> out;
    request(*social, [&out](const SocialResult& r) { out = r; });
    account->flush();
    MainThread::drain();
    ASSERT_TRUE(out.has_value()) << what << ": no answer";
    EXPECT_TRUE(out->ok) << what << ": " << out->error;
  }
  void name(const std::string& n) {
    ask([&](SocialService& s, SocialContinuation d) { s.setDisplayName(n, std::move(d)); }, "name " + n);
  }
  void add(const std::string& who) {
    ask([&](SocialService& s, SocialContinuation d) { s.addFriend(who, std::move(d)); }, "add " + who);
  }
  void accept(const std::string& from) {
    ask([&](SocialService& s, SocialContinuation d) { s.acceptRequest(from, std::move(d)); }, "accept");
  }
  void post(int64_t score) {
    ask([&](SocialService& s, SocialContinuation d) { s.postScore("high_score_level_0", score, std::move(d)); },
        "post");
  }
};

int rowsOf(const nlohmann::json& list) { return list.value("rows", -1); }
double scrollOf(const nlohmann::json& list) { return list["scroll"].is_number() ? list["scroll"].get<double>() : -1; }

// The real binary on a seeded account file: the player has ten friends (each with a score on the first level),
// seven requests and five sent, more than each list of the friends panel shows. Opened by mouse, each list holds all its rows, and the wheel over one
// list scrolls that list only: two steps down the friends, far down the sent ones (held at the foot), a step
// down and back up the requests.
TEST(FriendsPanelRun, ListsLongerThanTheirBoxScrollByTheWheel) {
  const fs::path dir = freshTempFolder("leapling_friends_scroll_");
  const fs::path db = dir / "shared.db", data = dir / "data";
  {
    Player me(db, data);
    me.name("Keeper");
    auto other = [&](const std::string& name) {
      auto p = std::make_unique<Player>(db, dir / name);
      p->name(name);
      return p;
    };
    for (int i = 0; i < 10; ++i) {
      auto f = other("Friend" + std::to_string(i));
      f->add("Keeper");
      me.accept(f->uid);
      f->post(1000 + 10 * i);
    }
    for (int i = 0; i < 7; ++i) other("Asker" + std::to_string(i))->add("Keeper");
    for (int i = 0; i < 5; ++i) {
      const std::string n = "Asked" + std::to_string(i);
      other(n);
      me.add(n);
    }
  }
  const fs::path shot = dir / "friends.png";
  const nlohmann::json r = runBinary(data, dir / "report.json",
                                     "--frames 150 --account-db '" + db.string() +
                                         "' --input '" LEAPLING_FIXTURE_DIR "/friends_panel_scroll.txt' --screenshot '" +
                                         shot.string() + "'");
  ASSERT_TRUE(r.contains("social")) << r.dump();
  EXPECT_EQ(r["errors"], 0);
  const nlohmann::json& panel = r["social"]["friends_panel"];
  ASSERT_TRUE(panel.is_object()) << "the friends panel is up: " << r["social"].dump();
  EXPECT_EQ(rowsOf(panel["friends"]), 10);
  EXPECT_EQ(rowsOf(panel["requests"]), 7);
  EXPECT_EQ(rowsOf(panel["sent"]), 5);
  // Ten rows of 104 with gaps of 10 in a box of 420: 710 to scroll, two steps of a row and its gap.
  EXPECT_NEAR(scrollOf(panel["friends"]), 228.0 / 710.0, 0.002);
  EXPECT_DOUBLE_EQ(scrollOf(panel["sent"]), 1.0);
  EXPECT_DOUBLE_EQ(scrollOf(panel["requests"]), 0.0);
  EXPECT_TRUE(fs::exists(shot));

  // The first level's panel on the map: its friends box, six chips high, scrolls a step of its ten; its
  // leaderboard shows pages of two, and each wheel step that takes it past the line brings in the next page.
  const nlohmann::json map = runBinary(data, dir / "map.json",
                                       "--frames 240 --account-db '" + db.string() +
                                           "' --input '" LEAPLING_FIXTURE_DIR "/friends_box_scroll.txt'");
  ASSERT_TRUE(map.contains("social")) << map.dump();
  EXPECT_EQ(map["errors"], 0);
  const nlohmann::json& social = map["social"];
  ASSERT_TRUE(social["friends_at_level"].is_array()) << social.dump();
  EXPECT_EQ(social["friends_at_level"].size(), 10u);
  // Five rows of 50 with gaps of 10 in a box of 170: 120 to scroll, one step of 60.
  EXPECT_DOUBLE_EQ(social["friends_at_level_scroll"].get<double>(), 0.5);
  ASSERT_TRUE(social["board"].is_object()) << social.dump();
  const nlohmann::json& rows = social["board"]["rows"];
  ASSERT_EQ(rows.size(), 6u) << rows.dump();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rows[i]["name"], "Friend" + std::to_string(9 - i));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace leap
