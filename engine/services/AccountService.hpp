#pragma once
// The local account and document service: app instances, anonymous and e-mail/password sign-in, and one document
// per user, all kept in one SQLite file on this machine. It runs inside the game's process; nothing leaves the
// machine. Two data folders pointed at one database file are two devices on one service. The social service
// (SocialService.hpp) keeps its tables in the same file and runs on the same worker.
//
// Threads: every request runs on the service's one worker thread, one transaction each, values bound as
// parameters. Account continuations are called on that worker; document continuations are posted to the main
// thread (MainThread::post). Sign-in-changed events are raised on the thread that made the change.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.hpp"

struct sqlite3;

namespace leap {

// Provider ids of a user's provider entries.
inline constexpr const char* kEmailPasswordProviderId = "password";
inline constexpr const char* kGoogleProviderId = "google.com";

// What an app instance is made from; the secondary app copies the default app's.
struct AccountAppOptions {
  std::string apiKey;
  std::string appId;
  std::string projectId;
};

// The service's settings: content/settings/account.json, then the command line.
struct AccountSettings {
  bool enabled = true;
  int busyTimeoutMs = 5000;
  AccountAppOptions app;
};

// Parses the settings file's text into out; false with a reason (out untouched) when it is not a valid settings
// object. Unknown fields are ignored.
bool parseAccountSettings(const std::string& text, AccountSettings& out, std::string& error);

// A token file's text as the 32-byte session token it holds; false when it is not exactly one token.
bool parseAccountToken(const std::string& text, std::string& token);

// A user as this process sees it: one live object per user id, whose provider entries the service keeps current
// as this process links and unlinks them. Safe to read from any thread.
class AccountUser {
 public:
  explicit AccountUser(std::string userId) : userId_(std::move(userId)) {}
  // The user id; never changes.
  const std::string& userId() const { return userId_; }
  // True while the user has no provider entry (signed in anonymously only).
  bool isAnonymous() const;
  // The provider ids of the user's provider entries ("password" once an e-mail is linked).
  std::vector<std::string> providerIds() const;
  // The linked e-mail address, or "".
  std::string email() const;

 private:
  friend class AccountService;
  friend class AccountAuth;
  void setEmail(std::string email);
  const std::string userId_;
  mutable std::mutex mutex_;
  std::string email_;
};

// The outcome of an account request.
struct AccountResult {
  bool ok = false;
  std::string error;  // why it failed, for the log or a message; never a secret
  // A refused link's reason in the service's own words; none when the request never reached the check.
  std::optional<std::string> innerError;
  std::shared_ptr<AccountUser> user;
  bool emailVerified = false;  // a link's: whether the linked address is verified
};
using AccountContinuation = std::function<void(const AccountResult&)>;

class AccountService;

// The authentication of one app instance: who is signed in on it, and the sign-in requests.
class AccountAuth {
 public:
  // The signed-in user, or null. Any thread.
  std::shared_ptr<AccountUser> currentUser() const;
  // Raised once per change of the signed-in user (sign-in, sign-out, another user), on the thread that made it;
  // never on subscribing. Subscribe and unsubscribe from any thread.
  Event<>& stateChanged() { return stateChanged_; }
  // Signs in as a new anonymous user. done runs on the worker, after the sign-in change.
  void signInAnonymously(AccountContinuation done);
  // Signs in to the account with this e-mail and password. done runs on the worker; a wrong password and an
  // unknown e-mail fail alike.
  void signInWithEmail(const std::string& email, const std::string& password, AccountContinuation done);
  // Gives the current user an e-mail/password provider entry (the password kept only as an Argon2id hash).
  // done runs on the worker; fails when nobody is signed in or the e-mail belongs to another account.
  void linkWithEmail(const std::string& email, const std::string& password, AccountContinuation done);
  // Links the e-mail account signed in on holder into this instance's user: the e-mail account (without its
  // document) goes and the address with this password comes to the user, in one step, or nothing changes. holder
  // ends signed out. done runs on the worker.
  void linkTakingOver(AccountAuth& holder, const std::string& email, const std::string& password,
                      AccountContinuation done);
  // Puts a verification mail for the current user's address into the service's outbox (nothing is sent). done
  // (may be empty) runs on the worker.
  void sendVerificationEmail(AccountContinuation done);
  // Removes a provider entry from the current user. done runs on the worker.
  void unlinkProvider(const std::string& providerId, AccountContinuation done);
  // Signs out at once (the sign-in change is raised on this thread); the session and, for the default app, its
  // saved sign-in are removed on the worker.
  void signOut();
  // Deletes the current user with its documents and signs out; done (may be empty) runs on the worker.
  void deleteUser(AccountContinuation done);

  // Who is signed in, with the session's secret token (never logged, never saved but as a hash, and for the
  // default app in its owner-only token file).
  struct Session {
    std::shared_ptr<AccountUser> user;
    std::string token;
  };

 private:
  friend class AccountService;
  friend class DocumentDatabase;
  friend class SocialService;
  AccountAuth(AccountService& service, bool persistent) : service_(service), persistent_(persistent) {}
  Session session() const;
  void linkCredential(AccountAuth* holder, const std::string& email, const std::string& password,
                      AccountContinuation done);
  // Makes this the signed-in session; raises the change when the user differs and raise is set.
  void adopt(Session next, bool raise = true);

  AccountService& service_;
  const bool persistent_;  // the default app's sign-in lasts across runs
  mutable std::mutex mutex_;
  Session session_;
  Event<> stateChanged_;
};

// A document: a flat map from field name to value.
using AccountDocument = nlohmann::ordered_json;

struct DocumentResult {
  bool ok = false;
  std::string error;
  bool exists = false;
  AccountDocument data;  // the fields when it exists
};
using DocumentContinuation = std::function<void(const DocumentResult&)>;

// The document database as seen by one app instance. Each request is made as that app's signed-in user at the
// moment of the call, and only the document whose id is that user's id may be read, replaced or deleted; any
// other request is refused. Continuations (may be empty) run on the main thread. Requests may be made from any
// thread, the service's worker included.
class DocumentDatabase {
 public:
  // Replaces the whole document with data (an object; no merge: fields not in data are gone).
  void set(const std::string& collection, const std::string& id, AccountDocument data, DocumentContinuation done);
  // Reads the document; exists is false when there is none.
  void get(const std::string& collection, const std::string& id, DocumentContinuation done);
  // Deletes the document; deleting a missing one succeeds.
  void remove(const std::string& collection, const std::string& id, DocumentContinuation done);
  // get, waited for: the result, with no main-thread step. Not from the worker.
  DocumentResult getNow(const std::string& collection, const std::string& id);

 private:
  friend class AccountService;
  friend class AccountApp;
  // auth null: the default app's.
  DocumentDatabase(AccountService& service, AccountAuth* auth) : service_(service), auth_(auth) {}
  AccountAuth::Session session() const;
  AccountService& service_;
  AccountAuth* const auth_;
};

// An app instance: its name, options, authentication and its view of the document database.
class AccountApp {
 public:
  const std::string& name() const { return name_; }
  const AccountAppOptions& options() const { return options_; }
  AccountAuth& auth() { return *auth_; }
  // The document database as this app's signed-in user: the default app's is the service's database().
  DocumentDatabase& database() { return *database_; }

 private:
  friend class AccountService;
  AccountApp(std::string name, AccountAppOptions options, std::unique_ptr<AccountAuth> auth,
             AccountService& service, bool isDefault);
  std::string name_;
  AccountAppOptions options_;
  std::unique_ptr<AccountAuth> auth_;
  std::unique_ptr<DocumentDatabase> ownDatabase_;  // null for the default app
  DocumentDatabase* database_;
};

// What a dependency check found.
enum class AccountStatus { Available, Unavailable };

class AccountService {
 public:
  struct Config {
    std::string databasePath;  // the shared SQLite file
    std::string dataDir;       // this device's folder: account.token lives here
    bool enabled = true;       // false: every check answers Unavailable
    int busyTimeoutMs = 5000;
    AccountAppOptions options;  // the default app's
  };
  explicit AccountService(Config config);
  // Finishes the queued requests, ends the sessions that do not outlast the run, then stops the worker.
  ~AccountService();
  AccountService(const AccountService&) = delete;
  AccountService& operator=(const AccountService&) = delete;

  // The service the game uses; null when none was installed (then the game finds it unavailable).
  static std::shared_ptr<AccountService> current();
  static void setCurrent(std::shared_ptr<AccountService> service);

  // On the worker: opens or creates the database and restores the default app's saved sign-in (no sign-in change
  // is raised for it), then done(status) on the worker. A file that cannot be used answers Unavailable (logged); a
  // damaged one is moved aside (never deleted) and a new one made. Later checks answer the first one's status.
  void checkDependencies(std::function<void(AccountStatus)> done);
  // The default app. Its user is known only after an Available check.
  AccountApp& defaultApp() { return *defaultApp_; }
  // The app of that name, created from options the first time; its sign-in never outlasts the run.
  AccountApp& createApp(const AccountAppOptions& options, const std::string& name);
  // The default app's document database.
  DocumentDatabase& database() { return database_; }
  // The app on which user is the signed-in user right now, or null. Any thread.
  AccountApp* appSignedInAs(const std::shared_ptr<AccountUser>& user);
  // Waits until every request queued before the call has run. Not from the worker.
  void flush();
  // True once a check has opened the database.
  bool available() const;
  const Config& config() const { return config_; }
  // Tests: the next link fails with this message (withInnerError false: with no reason at all), changing nothing.
  void injectLinkFailure(std::string message, bool withInnerError = true);

 private:
  friend class AccountAuth;
  friend class AccountApp;
  friend class DocumentDatabase;
  friend class SocialService;
  using Job = std::function<void()>;
  void post(Job job);
  void run();
  // Worker only, from here down.
  AccountStatus open();
  bool openFile(std::string& broken, int& rc);
  bool moveAside(const std::string& reason);
  void restoreSavedSignIn();
  std::shared_ptr<AccountUser> liveUser(const std::string& userId, const std::string& email);
  // The user id of a live session token, or "" when the token is unknown.
  std::string sessionUser(const std::string& token);
  std::string newSession(const std::string& userId, bool persistent);
  void endSession(const std::string& token, bool persistent);
  bool writeTokenFile(const std::string& token);
  void removeTokenFile();
  std::string tokenPath() const;
  std::string credentialProblem(const std::string& email, const std::string& password) const;
  bool takeInjectedLinkFailure(AccountResult& r);
  bool isVerified(const std::string& userId);
  // Runs body inside one transaction; false (rolled back, reason in error) when a statement fails.
  bool transaction(const std::function<bool(std::string& error)>& body, std::string& error);

  Config config_;
  sqlite3* db_ = nullptr;  // worker only
  bool checked_ = false;   // worker only
  AccountStatus status_ = AccountStatus::Unavailable;
  mutable std::mutex mutex_;  // apps_, live users, the queue, available_
  bool available_ = false;
  std::optional<std::pair<std::string, bool>> injectedLinkFailure_;
  std::map<std::string, std::unique_ptr<AccountApp>> apps_;
  AccountApp* defaultApp_ = nullptr;
  std::map<std::string, std::weak_ptr<AccountUser>> liveUsers_;
  std::deque<Job> queue_;
  std::condition_variable wake_;
  bool stopping_ = false;
  DocumentDatabase database_;
  std::thread worker_;
};

}  // namespace leap
