/*
 * Exercises the social service against a real SQLite account file in a temporary folder: names,
 * friend requests, leaderboards and the wording of refusals. A simulated player has its own data
 * folder, account service and social service, but a test's players share one account.db, so what
 * one of them writes another can read. Requests go through Player::ask, which flushes the account
 * service and drains the main-thread queue until the answer is in hand, so the tests read as plain
 * sequential calls. The fixture makes the folder before a test and destroys the players before
 * deleting it. Because players act one after another on shared data, the order of steps within a
 * test matters.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Services.hpp"
#include "engine/services/AccountService.hpp"
#include "engine/services/SocialService.hpp"

namespace leap {
namespace {

namespace fs = std::filesystem;

// One player: a data folder's account service on the shared file, signed in anonymously, and its social service.
struct Player {
  // Declared before social on purpose: members are destroyed in reverse order, and social is built
  // on this object and its auth, so it has to go first.
  std::unique_ptr<AccountService> account;
  std::unique_ptr<SocialService> social;
  // Stays empty when the service is unavailable or the sign-in fails.
  std::string uid;

  // Turns an asynchronous request into a call that returns its answer. The continuation writes to
  // a local by reference, so it has to run before this returns. That fixes the order: start the
  // request, flush the account service so the answer gets queued, then drain the queue, which
  // delivers it on this thread.
  SocialResult ask(const std::function<void(SocialService&, SocialContinuation)>& request) {
    std::optional<SocialResult> out;
    request(*social, [&out](const SocialResult& r) { out = r; });
    account->flush();
    MainThread::drain();
    // EXPECT rather than ASSERT, because a fatal assertion returns void and cannot be used in a
    // function with a result. Without an answer the caller gets a default SocialResult and the
    // test carries on to report more.
    EXPECT_TRUE(out.has_value()) << "no answer on the main thread";
    return out.value_or(SocialResult{});
  }
  // Capturing the argument by reference is enough, since ask calls the lambda before it returns.
  // The same holds for the wrappers below.
  SocialResult name(const std::string& n) {
    return ask([&](SocialService& s, SocialContinuation d) { s.setDisplayName(n, std::move(d)); });
  }
  SocialResult add(const std::string& who) {
    return ask([&](SocialService& s, SocialContinuation d) { s.addFriend(who, std::move(d)); });
  }
  SocialResult lists() {
    return ask([](SocialService& s, SocialContinuation d) { s.friends(std::move(d)); });
  }
  SocialResult post(const std::string& board, int64_t score) {
    return ask([&](SocialService& s, SocialContinuation d) { s.postScore(board, score, std::move(d)); });
  }
  // The offset counts rows, not pages, so the second page of two rows starts at offset 2.
  SocialResult board(const std::string& b, int offset, int limit, bool friendsOnly = false) {
    return ask([&](SocialService& s, SocialContinuation d) { s.board(b, offset, limit, friendsOnly, std::move(d)); });
  }
};

// Keeps the list's order, so comparing the result with a literal checks the members, their order
// and their number in one go.
std::vector<std::string> names(const std::vector<SocialPlayer>& players) {
  std::vector<std::string> out;
  for (const SocialPlayer& p : players) out.push_back(p.displayName);
  return out;
}
// Gives one string per row in the form rank, name, score, for example "1 Bob 7000", so a failed
// comparison prints readably.
std::vector<std::string> names(const std::vector<BoardRow>& rows) {
  std::vector<std::string> out;
  for (const BoardRow& r : rows) out.push_back(std::to_string(r.rank) + " " + r.player.displayName + " " +
                                               std::to_string(r.score));
  return out;
}

// Owns the temporary folder and the players of one test. Tests hold plain references to players,
// which remain valid until TearDown.
class SocialServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place with a unique suffix, so it needs a writable
    // buffer, and afterwards the same string holds the real path.
    std::string pattern = (fs::temp_directory_path() / "leapling-social-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // Runs whatever an earlier test left in the shared main-thread queue, so that it cannot fire
    // in the middle of this one.
    MainThread::drain();
  }
  void TearDown() override {
    // The services go first, then anything they queued is run, and only then are the files
    // deleted.
    players_.clear();
    MainThread::drain();
    fs::remove_all(root_);
  }
  // Creates a player whose data folder is its own but whose database is the one shared by the
  // test. With enabled false, or if the dependency check fails, no sign-in is tried, yet the
  // social service is still built so that its refusals can be tested.
  Player& player(const std::string& folder, bool enabled = true) {
    fs::create_directories(root_ / folder);
    AccountService::Config c;
    c.databasePath = (root_ / "account.db").string();
    c.dataDir = (root_ / folder).string();
    c.enabled = enabled;
    auto p = std::make_unique<Player>();
    p->account = std::make_unique<AccountService>(c);
    // Blocks on the promise without draining the main-thread queue, so this relies on the
    // callbacks of the dependency check and the sign-in arriving without that queue. Waiting here
    // also keeps the captured locals alive until they are called.
    std::promise<AccountStatus> checked;
    p->account->checkDependencies([&](AccountStatus s) { checked.set_value(s); });
    if (checked.get_future().get() == AccountStatus::Available) {
      std::promise<AccountResult> signedIn;
      p->account->defaultApp().auth().signInAnonymously([&](const AccountResult& r) { signedIn.set_value(r); });
      const AccountResult r = signedIn.get_future().get();
      EXPECT_TRUE(r.ok) << r.error;
      if (r.user) p->uid = r.user->userId();
    }
    p->social = std::make_unique<SocialService>(*p->account, p->account->defaultApp().auth());
    players_.push_back(std::move(p));
    // The vector may move its pointers as it grows, but the Player objects stay where they are on
    // the heap, so references returned earlier still hold.
    return *players_.back();
  }
  fs::path root_;
  std::vector<std::unique_ptr<Player>> players_;
};

TEST(SocialRules, DisplayNamesAndBoards) {
  struct Name {
    const char* name;
    bool ok;
  };
  // An empty problem text means the name is accepted. Length is tested on both sides of the
  // limits: 16 characters pass, 17 and 2 do not. The literals with hex escapes are split because
  // C++ would otherwise read a following hex digit, such as the b or the A, as part of the escape.
  const Name cases[] = {{"Ann", true},
                        {"Sixteen_chars_16", true},
                        {"\xC3\x9C" "b\xC3\xAF", true},  // three characters in five bytes
                        {"Al", false},
                        {"Seventeen_chars17", false},
                        {"<b>Bob</b>", false},
                        {"Tom&Jerry", false},
                        {"Ann\x01x", false},
                        {"Ann\nx", false},
                        {" Ann", false},
                        {"\xFF\xFE" "Ann", false},
                        {"\xC0\xAF" "Ann", false}};  // an overlong '/'
  for (const Name& c : cases)
    EXPECT_EQ(displayNameProblem(c.name).empty(), c.ok) << c.name << ": " << displayNameProblem(c.name);

  struct Board {
    const char* board;
    bool known;
  };
  // A known board ends in a plain decimal level from 0 to 999. A leading zero, a sign, a missing
  // number or trailing text makes it unknown, so one level cannot have two spellings.
  const Board boards[] = {{"high_score_level_0", true},   {"high_score_level_999", true},
                          {"high_score_level_1000", false}, {"high_score_level_01", false},
                          {"high_score_level_-1", false},  {"high_score_level_", false},
                          {"high_score_level_1x", false},  {"coins", false}};
  for (const Board& b : boards) EXPECT_EQ(isKnownBoard(b.board), b.known) << b.board;
  EXPECT_EQ(levelBoard(7), "high_score_level_7");
}

TEST_F(SocialServiceTest, ProfilesStartAsNumberedPlayersAndNamesAreUniqueIgnoringCase) {
  Player& a = player("A");
  Player& b = player("B");
  const SocialResult first = a.ask([](SocialService& s, SocialContinuation d) { s.profile(std::move(d)); });
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_EQ(first.self.userId, a.uid);
  // rfind with position 0 can only match at the very start, which makes this a starts-with test.
  EXPECT_EQ(first.self.displayName.rfind("Player", 0), 0u) << first.self.displayName;
  EXPECT_GT(first.self.firstSignIn, 0);
  // Only one sign-in has happened so far, so both times must be the same.
  EXPECT_EQ(first.self.lastSignIn, first.self.firstSignIn);
  const SocialResult other = b.ask([](SocialService& s, SocialContinuation d) { s.profile(std::move(d)); });
  EXPECT_NE(other.self.displayName, first.self.displayName);

  EXPECT_TRUE(a.name("Alice").ok);
  const SocialResult taken = b.name("aLICE");
  EXPECT_FALSE(taken.ok);
  EXPECT_EQ(taken.error, "That name is taken.");
  // A player may change the case of its own name.
  const SocialResult recased = a.name("ALICE");
  ASSERT_TRUE(recased.ok) << recased.error;
  EXPECT_EQ(recased.self.displayName, "ALICE");
  // Refused names change nothing.
  const SocialResult markup = b.name("<i>Bo</i>");
  EXPECT_FALSE(markup.ok);
  EXPECT_EQ(markup.error, "A name cannot hold < > or &.");
  const SocialResult shortName = b.name("Bo");
  EXPECT_EQ(shortName.error, "A name has 3 to 16 characters.");
  // Asks for the profile afresh instead of trusting the refusals' replies, which shows that the
  // stored name is still the default one.
  EXPECT_EQ(b.ask([](SocialService& s, SocialContinuation d) { s.profile(std::move(d)); }).self.displayName,
            other.self.displayName);
}

TEST_F(SocialServiceTest, FriendRequestsByNameOrIdWithEachRefusal) {
  Player& a = player("A");
  Player& b = player("B");
  ASSERT_TRUE(a.name("Alice").ok);
  ASSERT_TRUE(b.name("Bob").ok);

  struct Case {
    const char* what;
    // A std::string because two of the rows use ids that are known only at run time.
    std::string who;
    const char* error;  // nullptr: sent
  };
  // The order of the rows matters: Alice sends all of them, the fifth leaves a request waiting for
  // Bob, and the sixth is refused because of it. That last row also shows that a name and an id
  // lead to the same player.
  const Case cases[] = {{"nobody of that name", "Carol", "No player goes by that name or id."},
                        {"an id nobody has", std::string(28, 'f'), "No player goes by that name or id."},
                        {"its own name", "alice", "That is you."},
                        {"its own id", a.uid, "That is you."},
                        {"the other, by name ignoring case", "BOB", nullptr},
                        {"the other again, by id", b.uid, "You have already sent that player a request."}};
  for (const Case& c : cases) {
    const SocialResult r = a.add(c.who);
    if (c.error) {
      EXPECT_FALSE(r.ok) << c.what;
      EXPECT_EQ(r.error, c.error) << c.what;
    } else {
      EXPECT_TRUE(r.ok) << c.what << ": " << r.error;
      EXPECT_EQ(r.message, "Friend request sent.");
    }
  }
  EXPECT_EQ(names(a.lists().sent), std::vector<std::string>{"Bob"});
  const SocialResult bLists = b.lists();
  // Fatal, because the next line indexes the list and an empty one would be undefined behaviour.
  ASSERT_EQ(bLists.incoming.size(), 1u);
  EXPECT_EQ(bLists.incoming[0].userId, a.uid);

  // Accepting makes friends both ways and leaves no request.
  const SocialResult accepted =
      b.ask([&](SocialService& s, SocialContinuation d) { s.acceptRequest(a.uid, std::move(d)); });
  ASSERT_TRUE(accepted.ok) << accepted.error;
  EXPECT_EQ(names(a.lists().friends), std::vector<std::string>{"Bob"});
  const SocialResult after = b.lists();
  EXPECT_EQ(names(after.friends), std::vector<std::string>{"Alice"});
  EXPECT_TRUE(after.incoming.empty());
  EXPECT_TRUE(a.lists().sent.empty());
  // Checked from both sides, as the friendship must block a new request whichever of the two sends
  // it.
  EXPECT_EQ(a.add("Bob").error, "You are already friends.");
  EXPECT_EQ(b.add(a.uid).error, "You are already friends.");
  // Accepting again finds nothing to accept.
  EXPECT_EQ(b.ask([&](SocialService& s, SocialContinuation d) { s.acceptRequest(a.uid, std::move(d)); }).error,
            "There is no such request.");
}

TEST_F(SocialServiceTest, CrossedRequestsDeclineRemoveAndCancel) {
  Player& a = player("A");
  Player& b = player("B");
  Player& c = player("C");
  ASSERT_TRUE(a.name("Alice").ok);
  ASSERT_TRUE(b.name("Bob").ok);
  ASSERT_TRUE(c.name("Carol").ok);

  // Crossed requests make friends at once.
  ASSERT_TRUE(a.add("Bob").ok);
  // Alice's request to Bob is still waiting, so Bob's own request to her acts as an acceptance,
  // and the message differs from that of a request sent.
  const SocialResult crossed = b.add("Alice");
  ASSERT_TRUE(crossed.ok) << crossed.error;
  EXPECT_EQ(crossed.message, "You are now friends.");
  EXPECT_EQ(names(a.lists().friends), std::vector<std::string>{"Bob"});
  EXPECT_TRUE(a.lists().sent.empty());

  // Declined: the request is gone and nobody is friends.
  ASSERT_TRUE(c.add("Alice").ok);
  // The argument is the id of the player who sent the request; the one who declines is the caller.
  EXPECT_TRUE(a.ask([&](SocialService& s, SocialContinuation d) { s.declineRequest(c.uid, std::move(d)); }).ok);
  EXPECT_TRUE(a.lists().incoming.empty());
  EXPECT_TRUE(c.lists().sent.empty());
  EXPECT_TRUE(c.lists().friends.empty());

  // Another's requests and friendships are out of reach: Carol cannot accept Alice's request to Bob, nor end
  // Alice and Bob's friendship.
  ASSERT_TRUE(a.add("Carol").ok);
  // The only open request at this point runs from Alice to Carol. Carol cancelling towards Bob and
  // Bob accepting from Carol both name a pair with nothing between them, so they get the same
  // refusal.
  EXPECT_EQ(c.ask([&](SocialService& s, SocialContinuation d) { s.cancelRequest(b.uid, std::move(d)); }).error,
            "There is no such request.");
  EXPECT_EQ(b.ask([&](SocialService& s, SocialContinuation d) { s.acceptRequest(c.uid, std::move(d)); }).error,
            "There is no such request.");
  EXPECT_EQ(c.ask([&](SocialService& s, SocialContinuation d) { s.removeFriend(b.uid, std::move(d)); }).error,
            "That player is not your friend.");
  EXPECT_EQ(names(b.lists().friends), std::vector<std::string>{"Alice"});

  // Cancelling one's own sent request; removing one's own friendship ends it both ways.
  EXPECT_TRUE(a.ask([&](SocialService& s, SocialContinuation d) { s.cancelRequest(c.uid, std::move(d)); }).ok);
  EXPECT_TRUE(c.lists().incoming.empty());
  EXPECT_TRUE(b.ask([&](SocialService& s, SocialContinuation d) { s.removeFriend(a.uid, std::move(d)); }).ok);
  EXPECT_TRUE(a.lists().friends.empty());
  EXPECT_TRUE(b.lists().friends.empty());
}

TEST_F(SocialServiceTest, BoardsKeepEachPlayersBestInScoreOrderWithOwnPlaceAndFriends) {
  Player& a = player("A");
  Player& b = player("B");
  Player& c = player("C");
  ASSERT_TRUE(a.name("Alice").ok);
  ASSERT_TRUE(b.name("Bob").ok);
  ASSERT_TRUE(c.name("Carol").ok);
  const std::string level0 = levelBoard(0);

  struct Post {
    Player* who;
    std::string board;
    int64_t score;
    // Null when the post must be accepted. A lower score than the player's best is also accepted;
    // it just changes nothing on the board.
    const char* error;
  };
  // Leaves Bob with 7000, Alice with 5000 and Carol with 1000 on level 0, and Bob alone on level 1
  // with 200. The refused scores lie one step outside each end of the range.
  const Post posts[] = {{&a, level0, 5000, nullptr},
                        {&a, level0, 3000, nullptr},  // lower: the best stays
                        {&b, level0, 7000, nullptr},
                        {&c, level0, 1000, nullptr},
                        {&b, levelBoard(1), 200, nullptr},
                        {&a, level0, -1, "A score is a whole number from 0 to 1,000,000,000."},
                        {&a, level0, kMaxBoardScore + 1, "A score is a whole number from 0 to 1,000,000,000."},
                        {&a, "high_score_level_x", 10, "There is no such leaderboard."},
                        {&a, "coins", 10, "There is no such leaderboard."}};
  for (const Post& p : posts) {
    const SocialResult r = p.who->post(p.board, p.score);
    EXPECT_EQ(r.ok, p.error == nullptr) << p.board << " " << p.score << ": " << r.error;
    if (p.error) {
      EXPECT_EQ(r.error, p.error);
    }
  }
  // A's own refused posts left B's and C's rows alone; A's best is 5000.
  const SocialResult all = c.board(level0, 0, 10);
  ASSERT_TRUE(all.ok) << all.error;
  EXPECT_EQ(names(all.rows), (std::vector<std::string>{"1 Bob 7000", "2 Alice 5000", "3 Carol 1000"}));
  // Bob's 7000 on level 0 and 200 on level 1 make 7200, so the sum spans boards even though the
  // rows come from one.
  EXPECT_EQ(all.rows[0].player.sumScore, 7200) << "a row's sum is the player's bests added up";
  ASSERT_TRUE(all.own);
  EXPECT_EQ(all.own->rank, 3);
  EXPECT_EQ(all.own->score, 1000);

  // Pages of two.
  EXPECT_EQ(names(c.board(level0, 0, 2).rows), (std::vector<std::string>{"1 Bob 7000", "2 Alice 5000"}));
  // Carol keeps rank 3 as the first row of the second page: ranks count from the top of the board,
  // not of the page. An offset past the last row gives no rows.
  const SocialResult second = c.board(level0, 2, 2);
  EXPECT_EQ(names(second.rows), std::vector<std::string>{"3 Carol 1000"});
  EXPECT_TRUE(c.board(level0, 4, 2).rows.empty());
  // A player without a score has no own place.
  EXPECT_FALSE(c.board(levelBoard(1), 0, 2).own);

  // Friends only: the caller and its friends, ranked among themselves.
  ASSERT_TRUE(c.add("Alice").ok);
  ASSERT_TRUE(a.ask([&](SocialService& s, SocialContinuation d) { s.acceptRequest(c.uid, std::move(d)); }).ok);
  // Bob is no friend of Carol's, so his 7000 drops out and the others move up: Alice from 2 to 1,
  // Carol from 3 to 2.
  const SocialResult friendsOnly = c.board(level0, 0, 10, true);
  EXPECT_EQ(names(friendsOnly.rows), (std::vector<std::string>{"1 Alice 5000", "2 Carol 1000"}));
  EXPECT_EQ(friendsOnly.own->rank, 2);
  const SocialResult atLevel =
      c.ask([&](SocialService& s, SocialContinuation d) { s.friendsOnBoard(level0, std::move(d)); });
  // Unlike the friends-only board, this list leaves out the caller. Level 1 comes back empty
  // because its only score is Bob's.
  EXPECT_EQ(names(atLevel.rows), std::vector<std::string>{"1 Alice 5000"});
  EXPECT_TRUE(c.ask([&](SocialService& s, SocialContinuation d) { s.friendsOnBoard(levelBoard(1), std::move(d)); })
                  .rows.empty());

  // A better score replaces the best.
  ASSERT_TRUE(a.post(level0, 9000).ok);
  EXPECT_EQ(names(c.board(level0, 0, 1).rows), std::vector<std::string>{"1 Alice 9000"});
}

TEST_F(SocialServiceTest, WithoutTheServiceEveryRequestAnswersItIsUnavailable) {
  Player& off = player("Off", false);
  const SocialResult r = off.ask([](SocialService& s, SocialContinuation d) { s.profile(std::move(d)); });
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "The social service is unavailable.");
  EXPECT_EQ(off.board(levelBoard(0), 0, 2).error, "The social service is unavailable.");
  // Signed out: refused as such.
  Player& a = player("A");
  // The social service was given this same auth object, so the sign-out takes effect on its next
  // request.
  a.account->defaultApp().auth().signOut();
  EXPECT_EQ(a.add("Anyone").error, "You are not signed in.");
}

TEST_F(SocialServiceTest, AnAccountFileOfTheLastVersionGainsTheSocialTablesAndKeepsItsUsers) {
  const std::string path = (root_ / "account.db").string();
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Writes a version 2 file by hand, with one user and none of the social tables. It has to
    // exist before the player is created, since that is when the account service opens the path.
    const char* sql =
        "CREATE TABLE users(uid TEXT PRIMARY KEY NOT NULL, email TEXT UNIQUE, password_hash TEXT, "
        "created INTEGER NOT NULL) WITHOUT ROWID;"
        "CREATE TABLE sessions(token_hash BLOB PRIMARY KEY NOT NULL, uid TEXT NOT NULL, persistent INTEGER NOT NULL, "
        "created INTEGER NOT NULL) WITHOUT ROWID;"
        "CREATE TABLE documents(collection TEXT NOT NULL, id TEXT NOT NULL, body TEXT NOT NULL, "
        "PRIMARY KEY(collection, id)) WITHOUT ROWID;"
        "CREATE TABLE outbox(id INTEGER PRIMARY KEY, uid TEXT NOT NULL, email TEXT NOT NULL, kind TEXT NOT NULL, "
        "created INTEGER NOT NULL);"
        "CREATE TABLE verified(uid TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID;"
        "INSERT INTO users VALUES('olduser', NULL, NULL, 1);"
        "PRAGMA application_id=1280328003; PRAGMA user_version=2;";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  Player& a = player("A");
  // An id here means that the service accepted the older file and could add a user to it; setting
  // a name then needs the social data to work as well.
  ASSERT_FALSE(a.uid.empty());
  EXPECT_TRUE(a.name("Alice").ok);
  a.account.reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  int users = 0;
  // sqlite3_exec hands column values over as text, hence atoi, and a callback must return 0 or the
  // query is aborted. If the query fails, the count stays 0 and the check below catches it.
  sqlite3_exec(
      db, "SELECT COUNT(*) FROM users", [](void* n, int, char** v, char**) { *static_cast<int*>(n) = std::atoi(v[0]); return 0; },
      &users, nullptr);
  sqlite3_close(db);
  // One user inserted by hand plus the one signed in anonymously makes two.
  EXPECT_EQ(users, 2) << "the old user is kept beside the new one";
  EXPECT_TRUE(fs::exists(root_ / "account.db")) << "not moved aside";
  for (const auto& e : fs::directory_iterator(root_))
    EXPECT_EQ(e.path().filename().string().find("broken"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace leap
