/*
 * Checks the e-mail account flows: sorting the failures of a link, linking an address to the
 * anonymous player, taking over an address that is already in use, unlinking, and keeping the
 * password out of the log, the analytics and the database. A link that finds its address taken
 * raises GameProcessOnlineAndLocalExists with the address and password as typed; AlreadyInUse then
 * either loads the other account's record or keeps the local progress. Outcomes counts the static
 * events and must exist before the call it watches. The devices share one account database but
 * keep separate stores, so switching devices gives a test its second player.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/Paths.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Services.hpp"
#include "engine/core/World.hpp"
#include "engine/services/AccountService.hpp"
#include "engine/services/Analytics.hpp"
#include "game/core/AccountSeam.hpp"
#include "game/core/CloudRecord.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/online/AuthenticationHandler.hpp"
#include "game/online/CloudDatabaseHandler.hpp"
#include "game/online/EMailAuthenticationHandler.hpp"
#include "game/online/EMailLoginHandler.hpp"
#include "tests/game/online/AccountDevices.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/ui/Widgets.hpp"

namespace leap {
namespace {

namespace fs = std::filesystem;
using Type = AccountLinkingErrorType;
using EH = EMailAuthenticationHandler;

constexpr const char* kPassword = "hunter2-secret";

// Binary mode leaves the bytes as they are, which the search through the database files relies on.
// A file that cannot be opened gives an empty string.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Counts every outcome event of the e-mail flows while it lives.
struct Outcomes {
  int success = 0, weak = 0, invalid = 0, failed = 0, exists = 0;
  std::string message, email, password;
  Outcomes() {
    a = EH::LinkedSuccessfullyEvent.subscribe([this] { ++success; });
    b = EH::LinkedFailedWeakPasswordEvent.subscribe([this] { ++weak; });
    c = EH::LinkedFailedInvalidEMailEvent.subscribe([this] { ++invalid; });
    d = EH::LinkedFailedEvent.subscribe([this](std::string m) {
      ++failed;
      message = m;
    });
    e = EH::GameProcessOnlineAndLocalExists.subscribe([this](std::string em, std::string pw) {
      ++exists;
      email = em;
      password = pw;
    });
  }
  // The events are static and their handlers hold this object's address, so each one has to be
  // taken off before the object goes, with the id that its own event gave out.
  ~Outcomes() {
    EH::LinkedSuccessfullyEvent.unsubscribe(a);
    EH::LinkedFailedWeakPasswordEvent.unsubscribe(b);
    EH::LinkedFailedInvalidEMailEvent.unsubscribe(c);
    EH::LinkedFailedEvent.unsubscribe(d);
    EH::GameProcessOnlineAndLocalExists.unsubscribe(e);
  }
  // Checked beside a single counter, the sum shows that no second outcome was raised along with
  // the expected one.
  int total() const { return success + weak + invalid + failed + exists; }
  SubscriptionId a, b, c, d, e;
};

TEST(EMailLinkClassification, FailureTextsAreClassifiedInOrderAndOnlyTheFlowsOwnTextSignsOut) {
  struct Case {
    // Empty for a failure that has no inner error; it is classed as unknown, with an empty
    // message.
    std::optional<std::string> inner;
    const char* signOutText;
    Type type;
    std::string message;
    bool signOut;
  };
  const std::string oops = EH::kLinkSignOutText, sensitive = EH::kTakeoverSignOutText;
  // The order of the table decides, not the position in the text: with the password text first and
  // the e-mail text second, the result is still InvalidEmail. A known text leaves the message
  // empty, and an unknown one is passed on trimmed, "  disk on fire \n" as "disk on fire". To sign
  // out, the message must contain the text of the flow that is running; extra words around it do
  // not matter, and the other flow's text does not count.
  const Case cases[] = {
      {"The email address is badly formatted.", EH::kLinkSignOutText, Type::InvalidEmail, "", false},
      {"An email address must be provided.", EH::kLinkSignOutText, Type::InvalidEmail, "", false},
      {"The given password is invalid. [ at least 6 ]", EH::kLinkSignOutText, Type::PasswordTooShort, "", false},
      {"A password must be provided.", EH::kLinkSignOutText, Type::PasswordTooShort, "", false},
      {"The email address is already in use by another account.", EH::kLinkSignOutText, Type::AlreadyRegistered, "",
       false},
      {"  \n\tThe email address is already in use by another account.  \n", EH::kLinkSignOutText,
       Type::AlreadyRegistered, "", false},
      // Two texts: the first row of the table wins.
      {"The given password is invalid. An email address must be provided.", EH::kLinkSignOutText, Type::InvalidEmail,
       "", false},
      {"The email address is already in use by another account. A password must be provided.", EH::kLinkSignOutText,
       Type::PasswordTooShort, "", false},
      {"  disk on fire \n", EH::kLinkSignOutText, Type::FailedNoKnownReason, "disk on fire", false},
      {std::nullopt, EH::kLinkSignOutText, Type::FailedNoKnownReason, "", false},
      {"", EH::kLinkSignOutText, Type::FailedNoKnownReason, "", false},
      {" Error: " + oops + " (7) ", EH::kLinkSignOutText, Type::FailedNoKnownReason, "Error: " + oops + " (7)", true},
      {oops, EH::kTakeoverSignOutText, Type::FailedNoKnownReason, oops, false},
      {sensitive, EH::kTakeoverSignOutText, Type::FailedNoKnownReason, sensitive, true},
      {sensitive, EH::kLinkSignOutText, Type::FailedNoKnownReason, sensitive, false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so the check also fails when ClassifyFailure
    // leaves it unset.
    bool signOut = !c.signOut;
    const LinkingResult r = EH::ClassifyFailure(c.inner, c.signOutText, &signOut);
    const std::string name = c.inner.value_or("<no inner error>");
    EXPECT_FALSE(r.wasSuccessful) << name;
    EXPECT_EQ(r.eMailAuthErrorType, c.type) << name;
    EXPECT_EQ(r.firebaseErrorMessageWhenNotKnown, c.message) << name;
    EXPECT_EQ(signOut, c.signOut) << name;
  }
}

// One device's run of the game over a data folder, on an account database that several devices may share.
class EMailLinkTest : public AccountDevicesTest {
 protected:
  void SetUp() override {
    AccountDevicesTest::SetUp();
    startRun("deviceA");
  }
  void startRun(const std::string& device) {
    openDevice(device);
    bringUpServices();
    settle();
    ASSERT_NE(email(), nullptr);
    ASSERT_NE(auth().User(), nullptr);
  }
  // The old run ends before the new one opens, because the handlers and the store are each reached
  // through a single Instance().
  void switchTo(const std::string& device) {
    endRun();
    startRun(device);
  }
  void settle(int frames = 8) { settleFrames(frames, 2); }
  AuthenticationHandler& auth() { return AuthenticationHandler::Instance(); }
  EMailAuthenticationHandler* email() { return auth().GetEMailAuth(); }
  PlayerPrefsHandler& store() { return PlayerPrefsHandler::Instance(); }
  // Gives "" while nobody is signed in, so ids can be compared before and after a flow without a
  // null check.
  std::string uid() {
    auto u = auth().User();
    return u ? u->userId() : "";
  }
  DocumentResult record(const std::string& id) { return service_->database().getNow("users", id); }
  // One number from the shared file, looked at from outside the service.
  int count(const std::string& sql) { return countInAccountFile(sql); }
  // Device A: links the address and plays a little; its record is written. Returns A's user id.
  std::string linkDeviceA(const std::string& address = "Player@Example.org") {
    // These amounts mark A's record: 321 coins or 17 diamonds on another device mean that A's
    // progress was loaded there.
    store().SetCoins(321);
    store().SetDiamonds(17);
    Outcomes o;
    email()->LinkToAnonymousAccount(address, kPassword);
    settle();
    EXPECT_EQ(o.success, 1);
    EXPECT_TRUE(auth().IsSavedByEMail());
    return uid();
  }
};

TEST_F(EMailLinkTest, TheServicesRefusalsReachThePlayerAsTheirOutcomeAndTheLinkSignOutTextSignsOut) {
  // The address taken by another account.
  ASSERT_FALSE(linkDeviceA("taken@example.org").empty());
  switchTo("deviceB");
  struct Case {
    std::string email, password;
    // Points to the one counter that must rise in this row; it is read from the row's own Outcomes
    // below.
    int Outcomes::*event;
  };
  // An address of blanks only is as invalid as an empty one, and a password of five characters is
  // too short. The last row differs from the taken address in case and outer spaces and still
  // counts as the same one.
  const Case cases[] = {
      {"", kPassword, &Outcomes::invalid},
      {"   ", kPassword, &Outcomes::invalid},
      {"no-at-sign", kPassword, &Outcomes::invalid},
      {"two@@example.org", kPassword, &Outcomes::invalid},
      {"me@example.org", "", &Outcomes::weak},
      {"me@example.org", "12345", &Outcomes::weak},
      {" TAKEN@example.org ", kPassword, &Outcomes::exists},
  };
  // A refused link must not change the player, so this id is compared again after each row.
  const std::string before = uid();
  for (const Case& c : cases) {
    Outcomes o;
    email()->LinkToAnonymousAccount(c.email, c.password);
    settle();
    EXPECT_EQ(o.*c.event, 1) << "'" << c.email << "' / '" << c.password << "'";
    EXPECT_EQ(o.total(), 1) << c.email;
    EXPECT_FALSE(auth().IsSaved()) << c.email;
    EXPECT_EQ(uid(), before) << c.email;
  }
  {
    Outcomes o;
    email()->LinkToAnonymousAccount(" TAKEN@example.org ", kPassword);
    settle();
    EXPECT_EQ(o.email, " TAKEN@example.org ") << "the panel's text comes back as typed";
    EXPECT_EQ(o.password, kPassword);
  }
  // Injected failures: only the link's own sign-out text signs the player out (and a new anonymous user follows).
  struct Injected {
    std::string message;
    bool inner;
    std::string shown;
    bool signedOut;
  };
  // The takeover's sign-out text has no such effect in a link; it is shown like any unknown
  // failure. Without an inner error the shown message is empty, although a text was given.
  const Injected injected[] = {
      {std::string(EH::kLinkSignOutText) + " (code 17)", true, std::string(EH::kLinkSignOutText) + " (code 17)", true},
      {EH::kTakeoverSignOutText, true, EH::kTakeoverSignOutText, false},
      {"ignored", false, "", false},
  };
  for (const Injected& c : injected) {
    const std::string was = uid();
    // Set anew for each row, before the press that has to meet it.
    service_->injectLinkFailure(c.message, c.inner);
    Outcomes o;
    email()->LinkToAnonymousAccount("fresh@example.org", kPassword);
    settle();
    EXPECT_EQ(o.failed, 1) << c.message;
    EXPECT_EQ(o.message, c.shown) << c.message;
    EXPECT_EQ(o.total(), 1) << c.message;
    EXPECT_EQ(uid() != was, c.signedOut) << c.message;
    ASSERT_NE(auth().User(), nullptr) << c.message;
    EXPECT_TRUE(auth().User()->isAnonymous()) << c.message;
  }
}

TEST_F(EMailLinkTest, AnUnverifiedLinkSendsOneMailWritesOneRecordAndASecondPressWhileItRunsIsIgnored) {
  const int before = store().cloudSaveRequests();
  Outcomes o;
  email()->LinkToAnonymousAccount("Mixed@Example.ORG", kPassword);
  // No frame has run since the first press, so that link is still under way and this call must
  // return without raising an outcome.
  email()->LinkToAnonymousAccount("Mixed@Example.ORG", kPassword);
  EXPECT_TRUE(email()->busy());
  settle();
  EXPECT_FALSE(email()->busy());
  EXPECT_EQ(o.success, 1);
  EXPECT_EQ(o.total(), 1) << "the second press showed its own failure";
  // Compared with the earlier number, because saves may have been requested before the link.
  EXPECT_EQ(store().cloudSaveRequests(), before + 1);
  // The address is kept in lower case, so the mail is looked for under that form. With the total
  // below also at 1, no other mail was queued.
  EXPECT_EQ(count("SELECT COUNT(*) FROM outbox WHERE kind = 'verify' AND email = 'mixed@example.org'"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM outbox"), 1);
  EXPECT_TRUE(record(uid()).exists);
  EXPECT_TRUE(auth().IsSaved());
  EXPECT_EQ(auth().User()->email(), "mixed@example.org");
}

TEST_F(EMailLinkTest, LoadProcessTakesTheAccountOverWithItsRecordAndKeepsTheOldDocument) {
  const std::string a = linkDeviceA();
  const AccountDocument aRecord = record(a).data;
  // The default of -1 turns a missing field into a failed check. A's amount must be in its record
  // before the takeover can prove anything.
  ASSERT_EQ(aRecord.value("coins", -1), 321);

  switchTo("deviceB");
  // B's 5 coins against A's 321 show whose progress is left at the end.
  store().SetCoins(5);
  const std::string b = uid();
  ASSERT_NE(a, b);
  Outcomes o;
  email()->LinkToAnonymousAccount("player@example.org", kPassword);
  settle();
  ASSERT_EQ(o.exists, 1);
  // The address and password are those the event handed back, and false asks for the other
  // account's record to be loaded.
  email()->AlreadyInUse(o.email, o.password, false);
  // The flag is set before any frame has run and must be cleared again when the takeover ends.
  EXPECT_TRUE(auth().LinkingInProgress());
  settle();
  EXPECT_EQ(o.success, 1);
  EXPECT_FALSE(auth().LinkingInProgress());
  EXPECT_EQ(uid(), b) << "the player keeps the device's account, now linked";
  EXPECT_TRUE(auth().IsSavedByEMail());
  EXPECT_EQ(auth().GetOtherAuth()->currentUser(), nullptr) << "the secondary instance ends signed out";
  EXPECT_EQ(store().GetCoins(), 321);
  EXPECT_EQ(store().GetDiamonds(), 17);
  // B's record now is A's, field by field (the start count is the device's own).
  const AccountDocument bRecord = record(b).data;
  for (const auto& [name, value] : aRecord.items())
    if (name != "playstarts") {
      EXPECT_EQ(bRecord.at(name), value) << name;
    }
  EXPECT_EQ(count(str("SELECT COUNT(*) FROM users WHERE uid = '", a, "'")), 0) << "the e-mail account went";
  EXPECT_EQ(count(str("SELECT COUNT(*) FROM documents WHERE id = '", a, "'")), 1) << "its document stays";
  // The address became free with A's account and now belongs to exactly one user, B's.
  EXPECT_EQ(count("SELECT COUNT(*) FROM users WHERE email = 'player@example.org'"), 1);

  // The address now signs in to B's account.
  switchTo("deviceC");
  bool done = false;
  AccountResult in;
  auth().GetOtherAuth()->signInWithEmail("player@example.org", kPassword, [&](const AccountResult& r) {
    in = r;
    done = true;
  });
  // Waits for the account worker, so the callback has run and both locals can be read without
  // running frames.
  service_->flush();
  ASSERT_TRUE(done);
  ASSERT_TRUE(in.ok) << in.error;
  EXPECT_EQ(in.user->userId(), b);
}

TEST_F(EMailLinkTest, OverwriteOnlineNeverReadsTheOtherRecordAndKeepsTheLocalProgress) {
  const std::string a = linkDeviceA();
  // A record no reader could take: a read would end the takeover.
  ASSERT_EQ(count("SELECT 1"), 1);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((root_ / "account.db").c_str(), &db), SQLITE_OK);
    // The service of the open run uses the same file, so this connection waits up to 5000 ms for a
    // lock instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    ASSERT_EQ(sqlite3_exec(db, str("UPDATE documents SET body = '{not json' WHERE id = '", a, "'").c_str(), nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  switchTo("deviceB");
  store().SetCoins(5);
  const std::string b = uid();
  {
    Outcomes o;
    // True keeps the local progress. The takeover is called directly, without the failed link that
    // leads to it in play, because it needs only the address and the password.
    email()->AlreadyInUse("player@example.org", kPassword, true);
    settle();
    EXPECT_EQ(o.success, 1);
  }
  EXPECT_EQ(uid(), b);
  EXPECT_TRUE(auth().IsSavedByEMail());
  EXPECT_EQ(store().GetCoins(), 5);
  // The takeover also leaves the device's 5 coins in B's record, not A's 321.
  EXPECT_EQ(record(b).data.value("coins", -1), 5);
  EXPECT_EQ(auth().GetOtherAuth()->currentUser(), nullptr);
}

TEST_F(EMailLinkTest, AFailedTakeoverChangesNothingAndLeavesThePlayerSignedIn) {
  const std::string a = linkDeviceA();
  AccountDocument aBody = record(a).data;
  aBody.erase("playstarts");  // the device's own start count moves with every run
  switchTo("deviceB");
  store().SetCoins(5);
  const std::string b = uid();
  struct Case {
    std::string name;
    std::string password;
    bool overrideData;
    bool injectFailure;
    int failedEvents;
  };
  // With a wrong password the takeover ends without raising an outcome. With the right one it gets
  // as far as the link, whose failure raises LinkedFailedEvent once. Loading and overwriting must
  // behave alike in both cases.
  const Case cases[] = {
      {"wrong password, load", "not-the-password", false, false, 0},
      {"wrong password, overwrite", "not-the-password", true, false, 0},
      {"link fails, load", kPassword, false, true, 1},
      {"link fails, overwrite", kPassword, true, true, 1},
  };
  for (const Case& c : cases) {
    if (c.injectFailure) service_->injectLinkFailure("the disk is full");
    Outcomes o;
    email()->AlreadyInUse("player@example.org", c.password, c.overrideData);
    settle();
    EXPECT_EQ(o.total(), c.failedEvents) << c.name;
    EXPECT_EQ(o.failed, c.failedEvents) << c.name;
    EXPECT_FALSE(auth().LinkingInProgress()) << c.name;
    EXPECT_FALSE(email()->busy()) << c.name;
    EXPECT_EQ(uid(), b) << c.name;
    EXPECT_TRUE(auth().User()->isAnonymous()) << c.name;
    // Signed out after a failure too, or the next row would begin with A's account still signed in
    // on the secondary instance.
    EXPECT_EQ(auth().GetOtherAuth()->currentUser(), nullptr) << c.name;
    EXPECT_EQ(store().GetCoins(), 5) << c.name;
    // A takeover that works removes A's user from the database. One that fails must leave it there
    // with its address, or the address would no longer lead to A's progress.
    EXPECT_EQ(count(str("SELECT COUNT(*) FROM users WHERE uid = '", a, "' AND email = 'player@example.org'")), 1)
        << c.name << ": A's account keeps its address";
  }
  switchTo("deviceA");
  EXPECT_EQ(uid(), a);
  EXPECT_TRUE(auth().IsSavedByEMail());
  AccountDocument now = record(a).data;
  now.erase("playstarts");
  EXPECT_EQ(now, aBody) << "A's document is untouched";
}

TEST_F(EMailLinkTest, UnlinkDeletesTheOwnDocumentOnceAndRaisesUnlinkedAndAFailedOneDoesNothing) {
  int unlinked = 0;
  const SubscriptionId id = AuthenticationHandler::Unlinked.subscribe([&] { ++unlinked; });
  // Anonymous: nothing happens.
  auth().UnlinkAccount();
  settle();
  EXPECT_EQ(unlinked, 0);

  const std::string a = linkDeviceA();
  ASSERT_TRUE(record(a).exists);
  // Counted after the link, so a difference of one later shows that A's document alone was
  // deleted.
  const int documents = count("SELECT COUNT(*) FROM documents");
  // The second request reaches the service after the first has unlinked, and fails there.
  auth().UnlinkAccount();
  auth().UnlinkAccount();
  settle();
  EXPECT_EQ(unlinked, 1);
  EXPECT_FALSE(auth().IsSaved());
  // Unlinking takes the address away but keeps the user, so the player goes on under the same id.
  EXPECT_EQ(uid(), a);
  EXPECT_FALSE(record(a).exists);
  EXPECT_EQ(count("SELECT COUNT(*) FROM documents"), documents - 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM users WHERE email IS NOT NULL"), 0);

  // Without a user the unlink fails its request.
  bool called = false, ok = true;
  auth().SetLinkingInProgress(true);  // keeps the player signed out for the check
  auth().SignOut();
  email()->UnlinkFromAccount([&](std::shared_ptr<AccountUser> user, bool r) {
    called = true;
    // Either a true result or a user handed over would count as success, so false means that both
    // were absent.
    ok = r || user;
  });
  // No frames are run before this check: with nobody signed in, the callback is answered within
  // the call.
  EXPECT_TRUE(called);
  EXPECT_FALSE(ok);
  // Cleared before the last frames, since the flag is what keeps a new player from being signed
  // in.
  auth().SetLinkingInProgress(false);
  settle();
  // The handler refers to a local counter and the event is static, so it must be removed before
  // the test returns.
  AuthenticationHandler::Unlinked.unsubscribe(id);
}

TEST_F(EMailLinkTest, ThePasswordIsNowhereInTheLogAnalyticsOrServiceFile) {
  const fs::path log = root_ / "game.log";
  // The level is global, so it is kept here and put back later. Debug lets the most detailed lines
  // into the file that is searched.
  const LogLevel level = Log::level();
  Log::setLevel(LogLevel::Debug);
  ASSERT_TRUE(Log::setFile(log.string()));
  Analytics::clearRecorded();
  const std::string a = linkDeviceA();
  switchTo("deviceB");
  email()->LinkToAnonymousAccount("player@example.org", kPassword);
  settle();
  // The wrong password contains the right one, so the same search below finds either of them.
  email()->AlreadyInUse("player@example.org", "wrong-" + std::string(kPassword), false);
  settle();
  email()->AlreadyInUse("player@example.org", kPassword, false);
  settle();
  EXPECT_TRUE(auth().IsSavedByEMail());
  // The run is ended and the log moved to another file before game.log is read, so nothing is
  // still being added to it.
  endRun();
  Log::setFile((root_ / "after.log").string());
  Log::setLevel(level);
  const std::string logText = readAll(log);
  // An empty log would pass the search for the password, so a known line has to be found first.
  EXPECT_NE(logText.find("account:"), std::string::npos) << "the log was written";
  EXPECT_EQ(logText.find(kPassword), std::string::npos);
  for (const AnalyticsEvent& e : Analytics::recorded()) EXPECT_EQ(e.params.dump().find(kPassword), std::string::npos);
  // SQLite can hold recent changes in the write-ahead log beside the database, so both files are
  // searched. If there is no such file, it adds an empty text.
  const std::string file = readAll(root_ / "account.db") + readAll(root_ / "account.db-wal");
  EXPECT_EQ(file.find(kPassword), std::string::npos);
  // The marker of an Argon2id hash shows that a password was stored, so the search above did not
  // pass merely because nothing had been written.
  EXPECT_NE(file.find("$argon2id$"), std::string::npos);
  startRun("deviceA");
}

// The real panel on a device whose address belongs to another: its question's two buttons start the two takeovers.
TEST_F(EMailLinkTest, ThroughThePanelLoadProcessTakesTheRecordAndOverwriteOnlineKeepsTheDevices) {
  ASSERT_FALSE(linkDeviceA().empty());
  struct Case {
    const char* pressed;
    int coinsAfter;        // on this device
    int recordCoinsAfter;  // in its record, now the address's
  };
  // OkButton loads, so 321 coins end up on the device and in its record; CancelButton overwrites,
  // so the device's 5 stay in both. The rows build on each other: the first moves the address from
  // A's account to that of device_load, and the second takes it over from there, again with 321
  // coins in the other record.
  const Case cases[] = {{"MessagePopup/OkButton", 321, 321}, {"MessagePopup/CancelButton", 5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pressed);
    // Each row plays on a device of its own, so the second begins with an anonymous player and not
    // with the one that was just linked.
    switchTo(std::string("device_") + (c.coinsAfter == 5 ? "overwrite" : "load"));
    store().SetCoins(5);
    const std::string b = uid();
    GameObject* panel = Instantiate("EMailLogin", {0, 0, 0});
    ASSERT_NE(panel, nullptr);
    settle(2);
    auto field = [panel](const char* path) {
      return panel->transform().find(path)->gameObject().GetComponent<InputField>();
    };
    auto press = [panel](const char* path) {
      panel->transform().find(path)->gameObject().GetComponent<Button>()->click();
    };
    panel->GetComponent<EMailLoginHandler>()->OpenLinkingPanel();
    field("LinkingPanel/EMail")->setText("player@example.org");
    field("LinkingPanel/Password")->setText(kPassword);
    press("LinkingPanel/LinkButton");
    settle();
    // The link has found the address taken, and the panel asks instead of failing. Without the
    // popup there is no button to press, so the test stops here.
    ASSERT_TRUE(panel->transform().find("MessagePopup")->gameObject().activeSelf()) << "the takeover question";
    press(c.pressed);
    settle();
    EXPECT_EQ(uid(), b);
    EXPECT_TRUE(auth().IsSavedByEMail());
    EXPECT_EQ(store().GetCoins(), c.coinsAfter);
    EXPECT_EQ(record(b).data.value("coins", -1), c.recordCoinsAfter);
    // The typed password must not stay in the panel once the takeover is over.
    EXPECT_EQ(field("LinkingPanel/Password")->text(), "");
  }
}

}  // namespace
}  // namespace leap
