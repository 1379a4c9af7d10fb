/*
 * Runs the account service against real files in a temporary folder: sign-in and its saved token,
 * documents, e-mail links, damaged databases and settings text. Two device folders share one
 * database file, so a second service acts as another device, and destroying a service and opening
 * it again acts as the next run. Sign-in requests answer through a callback that the helpers wait
 * for with a promise. Document requests answer on the main-thread queue, so their helper has to
 * flush the service and then drain that queue. Each test starts in a new folder, which TearDown
 * deletes.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>

#include "engine/core/Services.hpp"
#include "engine/services/AccountService.hpp"

namespace leap {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, so a caller that must tell missing from empty
// has to check first.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every byte of the database and its journal, to look for what must never be kept in the clear.
std::string databaseBytes(const fs::path& db) {
  // SQLite can leave committed pages in the -wal file until a checkpoint copies them over, so a
  // search of the main file alone could miss a secret. If there is no -wal file it adds nothing.
  return readAll(db) + readAll(db.string() + "-wal");
}

// Two devices' data folders and the one database file they share.
class AccountServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "leapling-account-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's, so it needs the string's own buffer, and
    // pattern holds the real path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "deviceA");
    fs::create_directories(root_ / "deviceB");
    // The main-thread queue is shared by the whole process: callbacks left by an earlier test run
    // here and not in the middle of this one.
    MainThread::drain();
  }
  void TearDown() override {
    MainThread::drain();
    fs::remove_all(root_);
  }
  fs::path db() const { return root_ / "account.db"; }
  fs::path dir(const char* device = "deviceA") const { return root_ / device; }

  // The configuration depends on nothing but the device folder and the switch, so a second call
  // for the same device finds the files its previous run left.
  std::unique_ptr<AccountService> open(const char* device = "deviceA", bool enabled = true) {
    AccountService::Config c;
    c.databasePath = db().string();
    c.dataDir = dir(device).string();
    c.enabled = enabled;
    c.options = {"key", "app", "project"};
    return std::make_unique<AccountService>(c);
  }
  // Blocks until the status arrives. Nothing drains the main-thread queue meanwhile, so a callback
  // posted there would hang the test.
  static AccountStatus check(AccountService& s) {
    std::promise<AccountStatus> p;
    s.checkDependencies([&p](AccountStatus st) { p.set_value(st); });
    return p.get_future().get();
  }
  // Turns a callback request into a plain call and, like check, blocks without draining the
  // main-thread queue. A request that never answers hangs the test, so refusals have to call back
  // too.
  static AccountResult wait(const std::function<void(AccountContinuation)>& request) {
    std::promise<AccountResult> p;
    request([&p](const AccountResult& r) { p.set_value(r); });
    return p.get_future().get();
  }
  static AccountResult signInAnonymously(AccountAuth& auth) {
    return wait([&](AccountContinuation done) { auth.signInAnonymously(std::move(done)); });
  }
  // A document request, with its main-thread continuation run here.
  static DocumentResult document(AccountService& s, const std::function<void(DocumentContinuation)>& request) {
    std::optional<DocumentResult> out;
    request([&out](const DocumentResult& r) { out = r; });
    // The order matters: flush lets the request finish and queue its continuation, and drain then
    // runs it on this thread. Draining first could find the queue still empty.
    s.flush();
    MainThread::drain();
    // ASSERT_TRUE can't be used in a function that returns a value, so a missing answer is
    // recorded as a failure and an empty result goes back to the caller.
    EXPECT_TRUE(out.has_value());
    return out.value_or(DocumentResult{});
  }

  fs::path root_;
};

TEST_F(AccountServiceTest, AnonymousSignInLastsAcrossRunsThroughAnOwnerOnlyTokenTheServiceKeepsOnlyAsAHash) {
  std::string uid;
  {
    // The enclosing braces end the first run: the service is gone before its token file and
    // database are read.
    auto s = open();
    ASSERT_EQ(check(*s), AccountStatus::Available);
    AccountAuth& auth = s->defaultApp().auth();
    EXPECT_EQ(auth.currentUser(), nullptr);
    // Atomic because the handler may run on a thread other than the test's.
    std::atomic<int> changes{0};
    auth.stateChanged().subscribe([&] { ++changes; });
    const AccountResult r = signInAnonymously(auth);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_TRUE(r.user);
    EXPECT_TRUE(r.user->isAnonymous());
    EXPECT_TRUE(r.user->providerIds().empty());
    EXPECT_EQ(auth.currentUser(), r.user);
    // The change is counted by the time the sign-in answers, so no flush is needed before this
    // check.
    EXPECT_EQ(changes, 1);
    uid = r.user->userId();
  }
  const fs::path token = dir() / "account.token";
  ASSERT_TRUE(fs::exists(token));
  struct stat st{};
  ASSERT_EQ(::stat(token.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for anyone else.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string raw;
  ASSERT_TRUE(parseAccountToken(readAll(token), raw));
  // The file holds 64 hex digits and a newline, and parsing turns them into 32 raw bytes. The
  // database is searched for both forms, since finding either would mean the token itself was
  // stored.
  const std::string hexText = readAll(token).substr(0, 64);
  const std::string bytes = databaseBytes(db());
  EXPECT_EQ(bytes.find(raw), std::string::npos);
  EXPECT_EQ(bytes.find(hexText), std::string::npos);

  // The next run: the same user, restored without a sign-in change; subscribing raises nothing either.
  auto s = open();
  std::atomic<int> changes{0};
  // Subscribed before check, so that a change raised while the saved sign-in is being restored
  // would be counted.
  s->defaultApp().auth().stateChanged().subscribe([&] { ++changes; });
  ASSERT_EQ(check(*s), AccountStatus::Available);
  ASSERT_TRUE(s->defaultApp().auth().currentUser());
  EXPECT_EQ(s->defaultApp().auth().currentUser()->userId(), uid);
  EXPECT_EQ(changes, 0);
  // The secondary instance's sign-in never outlasts the run.
  AccountAuth& other = s->createApp(s->defaultApp().options(), "secondary").auth();
  // Asking for an existing name returns that app and ignores the new options: empty ones are
  // passed, yet the project id is still the first call's.
  EXPECT_EQ(s->createApp({}, "secondary").options().projectId, "project");
  EXPECT_TRUE(signInAnonymously(other).ok);
  // Ends the second run with both instances signed in, so the third shows which sign-in was saved.
  s.reset();
  auto again = open();
  ASSERT_EQ(check(*again), AccountStatus::Available);
  EXPECT_EQ(again->createApp({}, "secondary").auth().currentUser(), nullptr);
  EXPECT_EQ(again->defaultApp().auth().currentUser()->userId(), uid);
}

TEST_F(AccountServiceTest, SignInChangesFireOncePerChange) {
  auto s = open();
  ASSERT_EQ(check(*s), AccountStatus::Available);
  AccountAuth& auth = s->defaultApp().auth();
  ASSERT_TRUE(signInAnonymously(auth).ok);
  std::atomic<int> changes{0};
  auth.stateChanged().subscribe([&] { ++changes; });
  EXPECT_EQ(changes, 0) << "subscribing is not a change";
  auth.signOut();
  // signOut raises its change before it returns, so the count can be read straight away.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(auth.currentUser(), nullptr);
  auth.signOut();
  EXPECT_EQ(changes, 1) << "signing out nobody is not a change";
  ASSERT_TRUE(signInAnonymously(auth).ok);
  EXPECT_EQ(changes, 2);
  // An anonymous sign-in while already signed in makes a new user instead of returning the current
  // one, which is why it counts.
  ASSERT_TRUE(signInAnonymously(auth).ok);
  EXPECT_EQ(changes, 3) << "another user is a change";
  s->flush();
  // A signed-out device keeps no saved sign-in.
  auth.signOut();
  // Waits for queued work, so the folder is looked at after the saved token has been dealt with.
  s->flush();
  EXPECT_FALSE(fs::exists(dir() / "account.token"));
}

TEST_F(AccountServiceTest, TwoDevicesOnOneFileAreTwoUsersAndEachIsRefusedTheOthersDocument) {
  auto a = open("deviceA");
  auto b = open("deviceB");
  ASSERT_EQ(check(*a), AccountStatus::Available);
  ASSERT_EQ(check(*b), AccountStatus::Available);
  const auto userA = signInAnonymously(a->defaultApp().auth()).user;
  const auto userB = signInAnonymously(b->defaultApp().auth()).user;
  ASSERT_TRUE(userA && userB);
  EXPECT_NE(userA->userId(), userB->userId());

  DocumentDatabase& dbA = a->database();
  DocumentDatabase& dbB = b->database();
  const std::string idA = userA->userId();
  EXPECT_TRUE(document(*a, [&](auto done) { dbA.set("users", idA, {{"coins", 7}, {"name", "a"}}, done); }).ok);
  // A second write replaces the whole document: no merge.
  EXPECT_TRUE(document(*a, [&](auto done) { dbA.set("users", idA, {{"coins", 8}}, done); }).ok);
  const DocumentResult own = document(*a, [&](auto done) { dbA.get("users", idA, done); });
  ASSERT_TRUE(own.ok && own.exists);
  EXPECT_EQ(own.data, AccountDocument({{"coins", 8}}));

  // Read, overwrite and delete, each sent through device B's database with A's user id as the
  // document id.
  const std::function<void(DocumentContinuation)> intrusions[] = {
      [&](auto done) { dbB.get("users", idA, done); },
      [&](auto done) { dbB.set("users", idA, {{"coins", 0}}, done); },
      [&](auto done) { dbB.remove("users", idA, done); },
  };
  for (const auto& request : intrusions) {
    const DocumentResult r = document(*b, request);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("permission denied"), std::string::npos) << r.error;
  }
  // getNow returns its result directly, with no flush or drain. Coins still being 8 shows that
  // neither the refused write of 0 nor the refused delete took effect.
  EXPECT_EQ(dbA.getNow("users", idA).data, AccountDocument({{"coins", 8}}));
  EXPECT_FALSE(dbB.getNow("users", idA).ok);
  // Not signed in: nothing at all.
  b->defaultApp().auth().signOut();
  // Even B's own document is refused now: access follows the current sign-in, not the device that
  // made the user.
  EXPECT_FALSE(document(*b, [&](auto done) { dbB.set("users", userB->userId(), {{"x", 1}}, done); }).ok);
  EXPECT_TRUE(document(*a, [&](auto done) { dbA.remove("users", idA, done); }).ok);
  EXPECT_FALSE(dbA.getNow("users", idA).exists);
}

TEST_F(AccountServiceTest, AnEMailKeepsOnlyAnArgon2idHashAndTheLiveUserFollowsItsProviders) {
  auto s = open();
  ASSERT_EQ(check(*s), AccountStatus::Available);
  AccountAuth& primary = s->defaultApp().auth();
  const auto user = signInAnonymously(primary).user;
  ASSERT_TRUE(user);
  const std::string password = "correct horse 42";
  // The e-mail is kept as given, quote and all: values reach the database only as bound parameters.
  const std::string email = "o'brien+test@example.org";
  const auto link = [&](const std::string& e, const std::string& p) {
    return wait([&](AccountContinuation done) { primary.linkWithEmail(e, p, std::move(done)); });
  };
  EXPECT_FALSE(link("not an address", password).ok);
  EXPECT_FALSE(link(email, "short").ok);
  // The spaces and capitals are deliberate: the address is trimmed and put in lower case, so
  // user->email() below equals the plain form.
  const AccountResult linked = link(" O'Brien+Test@Example.org ", password);
  ASSERT_TRUE(linked.ok) << linked.error;
  // Linking adds a provider to the anonymous user and keeps the same object, so the pointer taken
  // before the link shows the new state.
  EXPECT_EQ(linked.user, user) << "one live object per user";
  EXPECT_FALSE(user->isAnonymous());
  EXPECT_EQ(user->providerIds(), std::vector<std::string>{kEmailPasswordProviderId});
  EXPECT_EQ(user->email(), email);
  s->flush();
  const std::string bytes = databaseBytes(db());
  EXPECT_EQ(bytes.find(password), std::string::npos);
  // The prefix of an encoded Argon2id hash. Finding it shows that the password was stored in
  // hashed form, which its mere absence in plain text would not.
  EXPECT_NE(bytes.find("$argon2id$"), std::string::npos);

  // The secondary instance signs in to the same account: wrong passwords and unknown e-mails fail alike.
  AccountAuth& other = s->createApp(s->defaultApp().options(), "secondary").auth();
  const auto signIn = [&](const std::string& e, const std::string& p) {
    return wait([&](AccountContinuation done) { other.signInWithEmail(e, p, std::move(done)); });
  };
  const AccountResult wrong = signIn(email, "wrong password");
  const AccountResult unknown = signIn("nobody@example.org", password);
  EXPECT_FALSE(wrong.ok);
  EXPECT_FALSE(unknown.ok);
  // Equal messages keep a caller from learning which addresses have an account.
  EXPECT_EQ(wrong.error, unknown.error);
  const AccountResult in = signIn(email, password);
  ASSERT_TRUE(in.ok) << in.error;
  // The pointers match across the two app instances, so users are shared within the service and
  // not held separately by each instance.
  EXPECT_EQ(in.user, user);
  // Another account may not take the same e-mail.
  auto b = open("deviceB");
  ASSERT_EQ(check(*b), AccountStatus::Available);
  ASSERT_TRUE(signInAnonymously(b->defaultApp().auth()).ok);
  const AccountResult taken =
      wait([&](AccountContinuation done) { b->defaultApp().auth().linkWithEmail(email, "another pass", done); });
  EXPECT_FALSE(taken.ok);

  const AccountResult unlinked =
      wait([&](AccountContinuation done) { primary.unlinkProvider(kEmailPasswordProviderId, std::move(done)); });
  ASSERT_TRUE(unlinked.ok) << unlinked.error;
  // The old pointer is read without a new sign-in: removing the last provider makes the live user
  // anonymous again.
  EXPECT_TRUE(user->isAnonymous());
  EXPECT_TRUE(user->providerIds().empty());
  EXPECT_FALSE(signIn(email, password).ok);
}

TEST_F(AccountServiceTest, ADamagedDatabaseIsMovedAsideAndAnUnusableOneLeavesTheServiceUnavailable) {
  // Not a database at all, and a real one whose pages were scribbled over (it opens, then fails its check).
  std::string scribbled = readAll(fs::path(LEAPLING_FIXTURE_DIR) / "account" / "account.db");
  // Makes sure the loop below stays inside the string. It overwrites bytes 8200 to 8591 and leaves
  // the start of the file, with the SQLite header, as it was.
  ASSERT_GT(scribbled.size(), 8192u + 400u);
  for (std::size_t i = 8192 + 8; i < 8192 + 400; ++i) scribbled[i] = '\xff';
  for (const std::string& damaged : {std::string(8192, 'x'), scribbled}) {
    // Clears the database, its journals and the copy set aside in the previous round, which would
    // otherwise make the count below 2.
    for (const auto& e : fs::directory_iterator(root_))
      if (e.path().filename().string().rfind("account.db", 0) == 0) fs::remove(e.path());
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the service opens it.
    std::ofstream(db(), std::ios::binary) << damaged;
    {
      auto s = open();
      ASSERT_EQ(check(*s), AccountStatus::Available);
      EXPECT_TRUE(signInAnonymously(s->defaultApp().auth()).ok);
    }
    int aside = 0;
    for (const auto& e : fs::directory_iterator(root_)) {
      const std::string name = e.path().filename().string();
      // Journal files may be moved aside under the same prefix, so they are left out and one
      // damaged database counts once.
      if (name.rfind("account.db.broken-", 0) == 0 && name.find("-wal") == std::string::npos &&
          name.find("-shm") == std::string::npos) {
        ++aside;
        EXPECT_EQ(readAll(e.path()), damaged) << "kept as it was";
      }
    }
    EXPECT_EQ(aside, 1);
  }

  struct Case {
    const char* name;
    std::function<void(AccountService::Config&)> make;
  };
  const Case unusable[] = {
      {"a folder where the file should be", [&](AccountService::Config& c) {
         fs::create_directories(root_ / "folder.db");
         c.databasePath = (root_ / "folder.db").string();
       }},
      {"switched off", [](AccountService::Config& c) { c.enabled = false; }},
  };
  for (const Case& u : unusable) {
    AccountService::Config c;
    c.databasePath = db().string();
    c.dataDir = dir().string();
    // Each case changes one thing in a configuration that would otherwise work.
    u.make(c);
    AccountService s(c);
    EXPECT_EQ(check(s), AccountStatus::Unavailable) << u.name;
    EXPECT_FALSE(s.available()) << u.name;
    // An unavailable service still answers its requests, with a failure; without an answer this
    // call would block for good.
    const AccountResult r = signInAnonymously(s.defaultApp().auth());
    EXPECT_FALSE(r.ok) << u.name;
    EXPECT_EQ(s.defaultApp().auth().currentUser(), nullptr) << u.name;
    const DocumentResult d = document(s, [&](auto done) { s.database().get("users", "x", done); });
    EXPECT_FALSE(d.ok) << u.name;
  }
  // Unlike a damaged file, a folder at the database path is left where it is.
  EXPECT_TRUE(fs::is_directory(root_ / "folder.db"));
}

TEST_F(AccountServiceTest, ADamagedOrUnknownSavedSignInStartsAfresh) {
  // The near misses matter most: 64 characters that aren't hex digits, 63 digits whose newline
  // brings the length to 64, and a correct token with one newline too many.
  const std::string bad[] = {"", "zz", "0123", std::string(64, 'g'), std::string(63, 'a') + "\n",
                             std::string(64, 'a') + "\n\n", "not a token at all\n"};
  for (const std::string& text : bad) {
    std::string token;
    EXPECT_FALSE(parseAccountToken(text, token)) << '"' << text << '"';
  }
  std::string token;
  EXPECT_TRUE(parseAccountToken(std::string(64, 'a') + "\n", token));
  // Two hex digits make one byte, so 64 digits give 32.
  EXPECT_EQ(token.size(), 32u);

  // A well-formed token the database does not know (another database, a signed-out session): nobody is signed
  // in, and the next sign-in replaces it.
  std::ofstream(dir() / "account.token") << std::string(64, 'a') << "\n";
  auto s = open();
  // A token that matches no session doesn't make the service unavailable; it just leaves nobody
  // signed in.
  ASSERT_EQ(check(*s), AccountStatus::Available);
  EXPECT_EQ(s->defaultApp().auth().currentUser(), nullptr);
  ASSERT_TRUE(signInAnonymously(s->defaultApp().auth()).ok);
  EXPECT_NE(readAll(dir() / "account.token"), std::string(64, 'a') + "\n");
}

TEST_F(AccountServiceTest, SettingsTextIsCheckedBeforeItIsUsed) {
  struct Case {
    const char* text;
    bool ok;
  };
  // An empty object is accepted, so every key is optional, but a key that is present must have the
  // right type and range: -1 and 1.5 are both refused as a timeout.
  const Case cases[] = {
      {R"({"enabled": false, "busyTimeoutMs": 250, "app": {"apiKey": "k", "appId": "a", "projectId": "p"}})", true},
      {R"({})", true},
      {R"({"enabled": "yes"})", false},
      {R"({"busyTimeoutMs": -1})", false},
      {R"({"busyTimeoutMs": 1.5})", false},
      {R"({"app": []})", false},
      {R"({"app": {"appId": 3}})", false},
      {R"([1, 2])", false},
      {R"({"enabled": tru)", false},
  };
  for (const Case& c : cases) {
    // Fresh for each case, with enabled starting as true, so a refused text that had still written
    // to the settings could show up below.
    AccountSettings s;
    std::string error;
    EXPECT_EQ(parseAccountSettings(c.text, s, error), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_FALSE(error.empty()) << c.text;
      EXPECT_TRUE(s.enabled) << "left untouched: " << c.text;
    }
  }
  AccountSettings s;
  std::string error;
  ASSERT_TRUE(parseAccountSettings(cases[0].text, s, error));
  EXPECT_FALSE(s.enabled);
  EXPECT_EQ(s.busyTimeoutMs, 250);
  EXPECT_EQ(s.app.projectId, "p");
}

}  // namespace
}  // namespace leap
