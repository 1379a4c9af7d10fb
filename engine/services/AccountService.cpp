/*
 * Keeps player accounts, sign-in sessions and per-user JSON documents in a SQLite file, next to a
 * token file that carries the default app's sign-in over to the next run. Calls that act for a
 * signed-in user copy the session on the calling thread and queue a job; one worker thread runs
 * the jobs in posting order and checks there that the token still names that user. Changes go
 * through AccountService::transaction, and the in-memory user, session and token file follow once
 * it commits. checkDependencies has to run first: it opens, creates, upgrades or replaces the
 * file, then marks the service available, which requests test before anything else.
 */
#include "engine/services/AccountService.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <utility>

#include "engine/app/App.hpp"
#include "engine/content/Paths.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Services.hpp"
#include "engine/services/AccountSql.hpp"

namespace leap {
namespace {

namespace fs = std::filesystem;
using accountsql::exec;
using accountsql::Statement;

constexpr int kApplicationId = 0x4C504143;  // "LPAC": marks the file as ours
// Stored in the file's user_version. Raising it means extending kSchema and kSchemaNames and
// giving openFile an upgrade step; otherwise files of the previous version fail the comparison
// there and are moved aside.
constexpr int kSchemaVersion = 3;
// Key of the default app in apps_; createApp called with this name returns that app instead of
// making another.
constexpr const char* kDefaultAppName = "[DEFAULT]";
// Raw length of a session token. In the token file it becomes 64 hex digits, 65 bytes with the
// line feed.
constexpr std::size_t kTokenBytes = 32;
constexpr const char* kTokenFile = "account.token";
// Argon2id at the interactive strength of the usual guidance (19 MiB, 2 passes): a link takes a moment, not a
// frame budget's worth of memory for the rest of the run.
constexpr unsigned long long kPasswordOps = 2;
constexpr std::size_t kPasswordMemory = 19u * 1024u * 1024u;
// Compared with the password's size in bytes. kWeakPassword spells the same 6 out in its text, so
// the two have to change together.
constexpr std::size_t kMinPasswordLength = 6;

// The social service's: profiles with their display names (name_key: the name ignoring case), friend requests,
// friendships (one row per direction) and each player's best per board.
constexpr const char* kSocialTables[] = {
    "CREATE TABLE profiles(uid TEXT PRIMARY KEY NOT NULL, display_name TEXT NOT NULL, name_key TEXT NOT NULL UNIQUE, "
    "first_signin INTEGER NOT NULL, last_signin INTEGER NOT NULL) WITHOUT ROWID",
    "CREATE TABLE friend_requests(from_uid TEXT NOT NULL, to_uid TEXT NOT NULL, created INTEGER NOT NULL, "
    "PRIMARY KEY(from_uid, to_uid)) WITHOUT ROWID",
    "CREATE TABLE friendships(uid TEXT NOT NULL, friend_uid TEXT NOT NULL, created INTEGER NOT NULL, "
    "PRIMARY KEY(uid, friend_uid)) WITHOUT ROWID",
    "CREATE TABLE scores(board TEXT NOT NULL, uid TEXT NOT NULL, score INTEGER NOT NULL, updated INTEGER NOT NULL, "
    "PRIMARY KEY(board, uid)) WITHOUT ROWID",
};
// Run in order when the file is new. SQLite lets a UNIQUE column hold many NULLs, so any number of
// anonymous users, whose email is NULL, can coexist while two equal addresses cannot. Sessions are
// keyed by the token's hash, and documents by collection and id.
const char* const kSchema[] = {
    "CREATE TABLE users(uid TEXT PRIMARY KEY NOT NULL, email TEXT UNIQUE, password_hash TEXT, "
    "created INTEGER NOT NULL) WITHOUT ROWID",
    "CREATE TABLE sessions(token_hash BLOB PRIMARY KEY NOT NULL, uid TEXT NOT NULL, persistent INTEGER NOT NULL, "
    "created INTEGER NOT NULL) WITHOUT ROWID",
    "CREATE TABLE documents(collection TEXT NOT NULL, id TEXT NOT NULL, body TEXT NOT NULL, "
    "PRIMARY KEY(collection, id)) WITHOUT ROWID",
    "CREATE TABLE outbox(id INTEGER PRIMARY KEY, uid TEXT NOT NULL, email TEXT NOT NULL, kind TEXT NOT NULL, "
    "created INTEGER NOT NULL)",
    "CREATE TABLE verified(uid TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID",
    kSocialTables[0], kSocialTables[1], kSocialTables[2], kSocialTables[3],
};
// sqlite_schema rows of a good file, sorted by name (the primary keys' automatic indexes are not listed for
// WITHOUT ROWID tables; the UNIQUE e-mail index is).
const char* const kSchemaNames[] = {"documents", "friend_requests", "friendships", "outbox", "profiles", "scores",
                                    "sessions", "sqlite_autoindex_profiles_2", "sqlite_autoindex_users_2", "users",
                                    "verified"};
// A file of the second version lacks the social tables; they are added in place.
const char* const kSchemaV2Names[] = {"documents", "outbox", "sessions", "sqlite_autoindex_users_2", "users",
                                      "verified"};
// A file of the first version lacks only the mail tables; they are added in place.
const char* const kSchemaV1Names[] = {"documents", "sessions", "sqlite_autoindex_users_2", "users"};
// Repeats the outbox and verified statements of kSchema. openFile compares table names but not
// columns, so a difference between the two copies would go unnoticed and leave upgraded files
// shaped unlike new ones.
const char* const kSchemaV2Added[] = {
    "CREATE TABLE outbox(id INTEGER PRIMARY KEY, uid TEXT NOT NULL, email TEXT NOT NULL, kind TEXT NOT NULL, "
    "created INTEGER NOT NULL)",
    "CREATE TABLE verified(uid TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID",
};
// The service's failure texts for a link; the game tells its outcomes apart by them.
constexpr const char* kNoEmail = "An email address must be provided.";
constexpr const char* kBadEmail = "The email address is badly formatted.";
constexpr const char* kNoPassword = "A password must be provided.";
constexpr const char* kWeakPassword = "The given password is invalid. Passwords need at least 6 characters.";
constexpr const char* kEmailInUse = "The email address is already in use by another account.";

// sodium_init returns 0 the first time, 1 when the library is already set up and -1 on failure,
// hence the test for >= 0. The static keeps the first outcome for later calls.
bool initSodium() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}

// Sixteen characters such as YYYYMMDDThhmmssZ, with no colon or space, so it fits in a file name
// and sorts by time as plain text. gmtime_r fills the local tm, not a buffer shared between
// threads.
std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
  return text;
}

// Two lower-case digits per byte. sodium_bin2hex also writes a terminating zero, so it is told
// size + 1; that zero lands on the terminator std::string already keeps after its last character.
std::string hex(const unsigned char* bytes, std::size_t n) {
  std::string out(n * 2, '\0');
  sodium_bin2hex(out.data(), out.size() + 1, bytes, n);
  return out;
}

// The result is twice as long as the argument: randomHex(14), used for a new uid, gives 28
// characters. The raw bytes are wiped before the vector releases them.
std::string randomHex(std::size_t bytes) {
  std::vector<unsigned char> b(bytes);
  randombytes_buf(b.data(), b.size());
  std::string out = hex(b.data(), b.size());
  sodium_memzero(b.data(), b.size());
  return out;
}

// The sessions table stores this hash and not the token, so the rows alone cannot be used to sign
// in. The result is raw bytes that may include zeros, which is why callers bind it with blob and
// not text. No key is used, so the same token gives the same hash in a later run.
std::string tokenHash(const std::string& token) {
  unsigned char h[crypto_generichash_BYTES];
  crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr, 0);
  return std::string(reinterpret_cast<const char*>(h), sizeof h);
}

std::string normalEmail(std::string email) {
  while (!email.empty() && std::isspace(static_cast<unsigned char>(email.back()))) email.pop_back();
  // The casts to unsigned char matter: isspace and tolower are undefined for negative values,
  // which a plain char can hold for bytes above 127.
  std::size_t start = 0;
  while (start < email.size() && std::isspace(static_cast<unsigned char>(email[start]))) ++start;
  email.erase(0, start);
  for (char& c : email) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return email;
}

// A shape test, not a full address grammar: one '@' with something on both sides and at most 254
// bytes. "a@b" passes; "@b", "a@" and "a@b@c" do not.
bool plausibleEmail(const std::string& email) {
  const auto at = email.find('@');
  return at != std::string::npos && at > 0 && at + 1 < email.size() && email.find('@', at + 1) == std::string::npos &&
         email.size() <= 254;
}

// Errors that say the file is fine but unavailable now; moving it aside would lose the accounts in it.
bool transient(int rc) {
  // Extended result codes keep the primary code in the low byte, and openFile switches them on. A
  // busy snapshot, for instance, is 517, and 517 & 0xff is 5, SQLITE_BUSY; comparing the whole
  // number would miss it and have the file moved aside.
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM;
}

long long nowSeconds() { return static_cast<long long>(std::time(nullptr)); }

// Function-local statics, here and in currentMutex, are built on first use, so they work whatever
// order the program's other statics are initialised in.
std::shared_ptr<AccountService>& currentSlot() {
  static std::shared_ptr<AccountService> s;
  return s;
}
std::mutex& currentMutex() {
  static std::mutex m;
  return m;
}

}  // namespace

// ---------------- settings and token text ----------------

bool parseAccountSettings(const std::string& text, AccountSettings& out, std::string& error) {
  // With exceptions turned off, malformed text yields a discarded value instead of throwing, so a
  // bad settings file ends in the error below.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "is not a JSON object";
    return false;
  }
  // Works on a copy that starts from the caller's values: absent keys keep what the caller had,
  // and out is written at the very end, so a bad field leaves it wholly unchanged.
  AccountSettings s = out;
  if (auto it = j.find("enabled"); it != j.end()) {
    if (!it->is_boolean()) {
      error = "\"enabled\" is not true or false";
      return false;
    }
    s.enabled = it->get<bool>();
  }
  if (auto it = j.find("busyTimeoutMs"); it != j.end()) {
    // The range is tested on the wide type before the value is narrowed to int. 60000 is accepted;
    // 60001, -1 and 5000.0 are refused, the last because a number with a decimal point is not an
    // integer to the parser.
    if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 60000) {
      error = "\"busyTimeoutMs\" is not a whole number from 0 to 60000";
      return false;
    }
    s.busyTimeoutMs = it->get<int>();
  }
  if (auto it = j.find("app"); it != j.end()) {
    if (!it->is_object()) {
      error = "\"app\" is not an object";
      return false;
    }
    // Maps JSON names to members so the three texts share one check. Other keys inside "app" are
    // ignored.
    const std::pair<const char*, std::string*> fields[] = {
        {"apiKey", &s.app.apiKey}, {"appId", &s.app.appId}, {"projectId", &s.app.projectId}};
    for (const auto& [name, target] : fields) {
      if (auto f = it->find(name); f != it->end()) {
        if (!f->is_string()) {
          error = str("\"app\".\"", name, "\" is not a text");
          return false;
        }
        *target = f->get<std::string>();
      }
    }
  }
  out = std::move(s);
  return true;
}

// Accepts what writeTokenFile produces: 64 hex digits and at most one line feed after them. The
// output token is left alone unless the whole text is valid.
bool parseAccountToken(const std::string& text, std::string& token) {
  std::string body = text;
  if (!body.empty() && body.back() == '\n') body.pop_back();
  if (body.size() != kTokenBytes * 2) return false;
  std::string bytes(kTokenBytes, '\0');
  // sodium_hex2bin gets no end pointer, so it reports failure when it stops before the end of the
  // text; the length test then insists on the full 32 bytes.
  std::size_t len = 0;
  if (sodium_hex2bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), body.data(), body.size(), nullptr,
                     &len, nullptr) != 0 ||
      len != kTokenBytes)
    return false;
  token = std::move(bytes);
  return true;
}

// ---------------- users ----------------

bool AccountUser::isAnonymous() const {
  // An empty address is what makes an account anonymous. There is no separate flag, so setEmail
  // alone turns a user from anonymous to linked and back. The lock is needed because the worker
  // changes the address while other threads may read it.
  std::lock_guard lock(mutex_);
  return email_.empty();
}
std::vector<std::string> AccountUser::providerIds() const {
  std::lock_guard lock(mutex_);
  if (email_.empty()) return {};
  return {kEmailPasswordProviderId};
}
std::string AccountUser::email() const {
  std::lock_guard lock(mutex_);
  return email_;
}
void AccountUser::setEmail(std::string email) {
  std::lock_guard lock(mutex_);
  email_ = std::move(email);
}

// ---------------- authentication ----------------

std::shared_ptr<AccountUser> AccountAuth::currentUser() const {
  std::lock_guard lock(mutex_);
  return session_.user;
}

// Copies user and token under one lock, so a caller gets a pair that belongs together. Reading
// them separately could mix two sign-ins.
AccountAuth::Session AccountAuth::session() const {
  std::lock_guard lock(mutex_);
  return session_;
}

// Swaps in a new session and reports a change when the uid differs; a fresh token for the same
// user passes silently. With raise false nothing is reported at all, as when a saved sign-in is
// restored.
void AccountAuth::adopt(Session next, bool raise) {
  bool changed;
  {
    std::lock_guard lock(mutex_);
    const std::string before = session_.user ? session_.user->userId() : "";
    const std::string after = next.user ? next.user->userId() : "";
    changed = before != after;
    session_ = std::move(next);
  }
  // Raised after the lock is released, because a handler may well ask for currentUser() or
  // session(), which take the same mutex.
  if (changed && raise) stateChanged_.raise();
}

// Creates a user without address or password and signs in as that user. The continuation runs on
// the worker thread, so it must not wait for the worker through flush or getNow.
void AccountAuth::signInAnonymously(AccountContinuation done) {
  service_.post([this, done = std::move(done)] {
    AccountResult r;
    if (!service_.available()) {
      r.error = "the account service is unavailable";
    } else {
      const std::string uid = randomHex(14);
      std::string token;
      // The user row and its session row are written together: if the session cannot be started,
      // the rollback removes the user too and no account is left that nobody can sign in to.
      const bool ok = service_.transaction(
          [&](std::string& error) {
            Statement add(service_.db_, "INSERT INTO users(uid, email, password_hash, created) VALUES(?, NULL, NULL, ?)");
            if (!add.text(1, uid).integer(2, nowSeconds()).done()) {
              error = add.error();
              return false;
            }
            token = service_.newSession(uid, persistent_);
            if (token.empty()) error = "cannot start a session";
            return !token.empty();
          },
          r.error);
      if (ok) {
        // The previous session is read before adopt replaces it, and its row is deleted
        // afterwards. endSession gets false because the token file, where there is one, now
        // belongs to the new sign-in and must stay.
        const Session old = session();
        if (persistent_) service_.writeTokenFile(token);
        r.ok = true;
        r.user = service_.liveUser(uid, "");
        adopt({r.user, token});
        if (!old.token.empty()) service_.endSession(old.token, false);
      }
    }
    if (done) done(r);
  });
}

// The address is normalised before it is queued. The lambda is mutable so that its own copy of the
// password can be wiped once it has been checked, on success and failure alike.
void AccountAuth::signInWithEmail(const std::string& emailIn, const std::string& password, AccountContinuation done) {
  service_.post([this, email = normalEmail(emailIn), password = std::string(password), done = std::move(done)]() mutable {
    AccountResult r;
    std::string uid, hash, token;
    if (!service_.available()) {
      r.error = "the account service is unavailable";
    } else {
      Statement find(service_.db_, "SELECT uid, password_hash FROM users WHERE email = ?");
      if (find.text(1, email).row()) {
        uid = find.columnText(0);
        hash = find.columnText(1);
      }
      // An unknown address leaves hash empty and gets the same answer as a wrong password, so the
      // text does not reveal which addresses have accounts. The parameters of the hash are part of
      // the stored string, so verification needs nothing else.
      if (hash.empty() || crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) != 0) {
        r.error = "wrong e-mail or password";
      } else if (service_.transaction(
                     [&](std::string& error) {
                       token = service_.newSession(uid, persistent_);
                       if (token.empty()) error = "cannot start a session";
                       return !token.empty();
                     },
                     r.error)) {
        // Runs after the commit, in the same order as an anonymous sign-in: save the token, adopt
        // the session, then drop the old row without touching the token file.
        const Session old = session();
        if (persistent_) service_.writeTokenFile(token);
        r.ok = true;
        r.user = service_.liveUser(uid, email);
        adopt({r.user, token});
        if (!old.token.empty()) service_.endSession(old.token, false);
      }
    }
    sodium_memzero(password.data(), password.size());
    if (done) done(r);
  });
}

// Why the credential cannot be linked as it is, or "" when it may be. The texts are the service's own.
std::string AccountService::credentialProblem(const std::string& email, const std::string& password) const {
  // The first problem found decides the text: with both fields empty the answer is kNoEmail. A
  // five-byte password gets kWeakPassword, a six-byte one passes. The address is expected in
  // normalised form, as linkCredential passes it.
  if (email.empty()) return kNoEmail;
  if (!plausibleEmail(email)) return kBadEmail;
  if (password.empty()) return kNoPassword;
  if (password.size() < kMinPasswordLength) return kWeakPassword;
  return "";
}

// Returns true when a failure was waiting, with r already filled in, and clears it so that it
// affects a single link. Without an inner error the injected message is dropped and the result
// reads as a cancelled link.
bool AccountService::takeInjectedLinkFailure(AccountResult& r) {
  std::lock_guard lock(mutex_);
  if (!injectedLinkFailure_) return false;
  r.innerError = injectedLinkFailure_->second ? std::optional<std::string>(injectedLinkFailure_->first) : std::nullopt;
  r.error = injectedLinkFailure_->second ? injectedLinkFailure_->first : "the link was cancelled";
  injectedLinkFailure_.reset();
  return true;
}

// Replaces a failure still waiting. It is used up by the next link that finds the service
// available and its user signed in; links refused earlier than that leave it in place.
void AccountService::injectLinkFailure(std::string message, bool withInnerError) {
  std::lock_guard lock(mutex_);
  injectedLinkFailure_ = std::make_pair(std::move(message), withInnerError);
}

// Reads the database directly, so it belongs on the worker thread.
bool AccountService::isVerified(const std::string& userId) {
  Statement v(db_, "SELECT 1 FROM verified WHERE uid = ?");
  return v.text(1, userId).row();
}

void AccountAuth::linkWithEmail(const std::string& emailIn, const std::string& password, AccountContinuation done) {
  linkCredential(nullptr, emailIn, password, std::move(done));
}

void AccountAuth::linkTakingOver(AccountAuth& holder, const std::string& email, const std::string& password,
                                 AccountContinuation done) {
  linkCredential(&holder, email, password, std::move(done));
}

// Gives the signed-in anonymous account an address and password, keeping its uid and therefore its
// document. A holder, if given, is another sign-in whose e-mail account is removed to free the
// address. It is captured as a raw pointer and used on the worker, so it must outlive the job.
void AccountAuth::linkCredential(AccountAuth* holder, const std::string& emailIn, const std::string& password,
                                 AccountContinuation done) {
  // Both sessions are fixed at the time of the call; a sign-in that happens before the job runs
  // does not redirect the link to another account.
  const Session s = session();
  const Session h = holder ? holder->session() : Session{};
  service_.post([this, s, h, holder, email = normalEmail(emailIn), password = std::string(password),
                 done = std::move(done)]() mutable {
    AccountResult r;
    // Sets the same text in error and innerError. An unavailable service sets error alone, so
    // callers can tell that case from a refusal by the account rules.
    auto fail = [&r](std::string text) {
      r.error = text;
      r.innerError = std::move(text);
    };
    // The order of the checks is part of the behaviour. An injected failure comes after the
    // sign-in check but ahead of the credential checks, so it wins over a bad address; its branch
    // is empty because r is already filled. The costly hashing is reached once the cheap checks
    // have passed.
    if (!service_.available()) {
      r.error = "the account service is unavailable";
    } else if (!s.user || service_.sessionUser(s.token) != s.user->userId()) {
      fail("nobody is signed in");
    } else if (service_.takeInjectedLinkFailure(r)) {
    } else if (const std::string problem = service_.credentialProblem(email, password); !problem.empty()) {
      fail(problem);
    } else if (!s.user->isAnonymous()) {
      fail("This account already has an email address.");
    } else if (holder && (!h.user || service_.sessionUser(h.token) != h.user->userId() || h.user->email() != email)) {
      fail("The account to take over is not signed in with this email address.");
    } else {
      // Hashed before the transaction begins, since Argon2id is slow on purpose and BEGIN
      // IMMEDIATE would hold the file's write lock all that time. The call fails when its working
      // memory cannot be allocated.
      char hash[crypto_pwhash_STRBYTES];
      if (crypto_pwhash_str_alg(hash, password.data(), password.size(), kPasswordOps, kPasswordMemory,
                                crypto_pwhash_ALG_ARGON2ID13) != 0) {
        fail("not enough memory to protect the password");
      } else if (service_.transaction(
                     [&](std::string& error) {
                       // The e-mail account goes with its sessions but keeps its document; the address moves to
                       // the player's account in the same step, or nothing changes.
                       if (h.user) {
                         const char* const sql[] = {"DELETE FROM sessions WHERE uid = ?",
                                                    "DELETE FROM verified WHERE uid = ?",
                                                    "DELETE FROM users WHERE uid = ?"};
                         for (const char* q : sql) {
                           Statement st(service_.db_, q);
                           if (!st.text(1, h.user->userId()).done()) {
                             error = st.error();
                             return false;
                           }
                         }
                       }
                       // Looked up after the holder's rows are deleted, so its own address no
                       // longer counts as taken; another account with the address still stops the
                       // link, and the rollback brings the holder's rows back. The UNIQUE column
                       // would refuse a duplicate as well, but without the text the game
                       // recognises.
                       Statement taken(service_.db_, "SELECT 1 FROM users WHERE email = ?");
                       if (taken.text(1, email).row()) {
                         error = kEmailInUse;
                         return false;
                       }
                       Statement link(service_.db_, "UPDATE users SET email = ?, password_hash = ? WHERE uid = ?");
                       if (!link.text(1, email).text(2, hash).text(3, s.user->userId()).done()) {
                         error = link.error();
                         return false;
                       }
                       return true;
                     },
                     r.error)) {
        // Memory follows the committed rows. The holder is signed out only if it still has the
        // user that was taken over; it may have signed in as somebody else since the call.
        if (h.user) {
          h.user->setEmail("");
          if (holder->currentUser() == h.user) holder->adopt({});
        }
        s.user->setEmail(email);
        r.ok = true;
        r.user = s.user;
        r.emailVerified = service_.isVerified(s.user->userId());
      } else {
        // transaction reports through r.error alone; copying it gives kEmailInUse and database
        // errors the same form as the refusals made by fail.
        r.innerError = r.error;
      }
      sodium_memzero(hash, sizeof hash);
    }
    sodium_memzero(password.data(), password.size());
    if (done) done(r);
  });
}

// Queues a row of kind 'verify' for the signed-in user's present address. An anonymous account is
// refused, since it has no address to write down.
void AccountAuth::sendVerificationEmail(AccountContinuation done) {
  const Session s = session();
  service_.post([this, s, done = std::move(done)] {
    AccountResult r;
    if (!service_.available()) {
      r.error = "the account service is unavailable";
    } else if (!s.user || service_.sessionUser(s.token) != s.user->userId()) {
      r.error = "nobody is signed in";
    } else if (s.user->email().empty()) {
      r.error = "the account has no e-mail address";
    } else if (service_.transaction(
                   [&](std::string& error) {
                     // Nothing is sent: the mail waits in the outbox.
                     Statement add(service_.db_,
                                   "INSERT INTO outbox(uid, email, kind, created) VALUES(?, ?, 'verify', ?)");
                     if (!add.text(1, s.user->userId()).text(2, s.user->email()).integer(3, nowSeconds()).done())
                       error = add.error();
                     return error.empty();
                   },
                   r.error)) {
      r.ok = true;
      r.user = s.user;
    }
    if (done) done(r);
  });
}

// Turns a linked account back into an anonymous one: address and password go, while the uid, its
// sessions and its document stay, so the player remains signed in. The address is then free for
// another account.
void AccountAuth::unlinkProvider(const std::string& providerId, AccountContinuation done) {
  const Session s = session();
  service_.post([this, s, providerId, done = std::move(done)] {
    AccountResult r;
    if (!service_.available()) {
      r.error = "the account service is unavailable";
    } else if (!s.user || service_.sessionUser(s.token) != s.user->userId()) {
      r.error = "nobody is signed in";
    } else if (providerId != kEmailPasswordProviderId || s.user->isAnonymous()) {
      r.error = str("the account has no '", providerId, "' provider");
    } else if (service_.transaction(
                   [&](std::string& error) {
                     Statement unlink(service_.db_, "UPDATE users SET email = NULL, password_hash = NULL WHERE uid = ?");
                     if (!unlink.text(1, s.user->userId()).done()) error = unlink.error();
                     return error.empty();
                   },
                   r.error)) {
      s.user->setEmail("");
      r.ok = true;
      r.user = s.user;
    }
    if (done) done(r);
  });
}

// The in-memory session is cleared at once on the calling thread; the row and, for a persistent
// app, the token file are removed later by the worker. Signing out with nobody signed in does
// nothing.
void AccountAuth::signOut() {
  // Taken and cleared in one step, so a sign-in landing meanwhile on the worker is signed out whole.
  Session old;
  {
    std::lock_guard lock(mutex_);
    old = std::exchange(session_, Session{});
  }
  // Raised outside the lock for the same reason as in adopt.
  if (old.user) stateChanged_.raise();
  if (old.token.empty()) return;
  service_.post([this, token = old.token] { service_.endSession(token, persistent_); });
}

// Deletes the user and the rows tied to the uid in one transaction, so a failing statement leaves
// the account as it was.
void AccountAuth::deleteUser(AccountContinuation done) {
  const Session s = session();
  service_.post([this, s, done = std::move(done)] {
    AccountResult r;
    if (!service_.available()) {
      r.error = "the account service is unavailable";
    } else if (!s.user || service_.sessionUser(s.token) != s.user->userId()) {
      r.error = "nobody is signed in";
    } else if (service_.transaction(
                   [&](std::string& error) {
                     // Documents are found by id because mayTouch lets a user write just those
                     // whose id is the user's own uid. ?1 stands in two places of one statement,
                     // so the single text(1, ...) call below fills both sides of the OR.
                     const char* const sql[] = {"DELETE FROM documents WHERE id = ?", "DELETE FROM sessions WHERE uid = ?",
                                                "DELETE FROM users WHERE uid = ?", "DELETE FROM profiles WHERE uid = ?",
                                                "DELETE FROM friend_requests WHERE from_uid = ?1 OR to_uid = ?1",
                                                "DELETE FROM friendships WHERE uid = ?1 OR friend_uid = ?1",
                                                "DELETE FROM scores WHERE uid = ?"};
                     for (const char* q : sql) {
                       Statement st(service_.db_, q);
                       if (!st.text(1, s.user->userId()).done()) {
                         error = st.error();
                         return false;
                       }
                     }
                     return true;
                   },
                   r.error)) {
      r.ok = true;
      // If this app has signed in as someone else since the call, that session and its token file
      // are left alone.
      if (currentUser() == s.user) {
        if (persistent_) service_.removeTokenFile();
        adopt({});
      }
    }
    if (done) done(r);
  });
}

// ---------------- documents ----------------

namespace {
// A request is made as the signed-in user; only that user's own document may be touched.
bool mayTouch(const AccountAuth::Session& s, const std::string& id, std::string& error,
              const std::function<std::string(const std::string&)>& sessionUser) {
  if (!s.user) {
    error = "nobody is signed in";
    return false;
  }
  // Repeats the check at the time the job runs: a sign-out or account deletion queued earlier has
  // removed the session row by then. An unknown token gives "", which does not match the user's
  // uid.
  if (sessionUser(s.token) != s.user->userId()) {
    error = "the sign-in is no longer valid";
    return false;
  }
  if (id != s.user->userId()) {
    error = "permission denied: only its owner may use this document";
    return false;
  }
  return true;
}

// Hands the result to the main thread, unlike the authentication calls, whose continuations run on
// the worker. Without a continuation the result is dropped.
void answer(DocumentContinuation done, DocumentResult r) {
  if (done) MainThread::post([done = std::move(done), r = std::move(r)] { done(r); });
}
}  // namespace

// The default database has no auth_ of its own, because the service builds it before its default
// app exists; the app is looked up at each call instead. Databases of other apps hold their own
// app's auth.
AccountAuth::Session DocumentDatabase::session() const {
  return (auth_ ? *auth_ : service_.defaultApp().auth()).session();
}

// Replaces the whole stored document: fields missing from data are gone afterwards, not merged.
// Anything but a JSON object is refused, matching what readDocument accepts when it reads the text
// back.
void DocumentDatabase::set(const std::string& collection, const std::string& id, AccountDocument data,
                           DocumentContinuation done) {
  const AccountAuth::Session s = session();
  service_.post([this, s, collection, id, data = std::move(data), done = std::move(done)]() mutable {
    DocumentResult r;
    const auto who = [this](const std::string& t) { return service_.sessionUser(t); };
    if (!service_.available()) {
      r.error = "the account service is unavailable";
    } else if (!data.is_object()) {
      r.error = "a document is a map of fields";
    } else if (mayTouch(s, id, r.error, who)) {
      const std::string body = data.dump();
      r.ok = service_.transaction(
          [&](std::string& error) {
            Statement put(service_.db_, "INSERT OR REPLACE INTO documents(collection, id, body) VALUES(?, ?, ?)");
            if (!put.text(1, collection).text(2, id).text(3, body).done()) error = put.error();
            return error.empty();
          },
          r.error);
    }
    answer(std::move(done), std::move(r));
  });
}

namespace {
// A missing document is a success with exists false, so callers need to look at both ok and
// exists. Text that does not parse to an object, and a failed query, leave ok false with an error.
DocumentResult readDocument(sqlite3* db, const std::string& collection, const std::string& id) {
  DocumentResult r;
  Statement get(db, "SELECT body FROM documents WHERE collection = ? AND id = ?");
  if (get.text(1, collection).text(2, id).row()) {
    AccountDocument data = AccountDocument::parse(get.columnText(0), nullptr, false);
    if (data.is_discarded() || !data.is_object()) {
      r.error = str("the document ", collection, "/", id, " is damaged");
      return r;
    }
    r.exists = true;
    // row() gives false both for no match and for a failure; ok() tells the two apart.
    r.data = std::move(data);
  } else if (!get.ok()) {
    r.error = get.error();
    return r;
  }
  r.ok = true;
  return r;
}
}  // namespace

void DocumentDatabase::get(const std::string& collection, const std::string& id, DocumentContinuation done) {
  const AccountAuth::Session s = session();
  service_.post([this, s, collection, id, done = std::move(done)]() mutable {
    DocumentResult r;
    const auto who = [this](const std::string& t) { return service_.sessionUser(t); };
    if (!service_.available()) r.error = "the account service is unavailable";
    else if (mayTouch(s, id, r.error, who)) r = readDocument(service_.db_, collection, id);
    answer(std::move(done), std::move(r));
  });
}

// Blocks until the worker has run the job and everything queued before it. Calling it on the
// worker, for example from a sign-in continuation, would wait forever, since that thread would be
// waiting for itself.
DocumentResult DocumentDatabase::getNow(const std::string& collection, const std::string& id) {
  const AccountAuth::Session s = session();
  std::promise<DocumentResult> promise;
  std::future<DocumentResult> result = promise.get_future();
  // The job refers to the promise in this stack frame, which stays alive because the function
  // waits for the result before it returns.
  service_.post([this, s, collection, id, &promise] {
    DocumentResult r;
    const auto who = [this](const std::string& t) { return service_.sessionUser(t); };
    if (!service_.available()) r.error = "the account service is unavailable";
    else if (mayTouch(s, id, r.error, who)) r = readDocument(service_.db_, collection, id);
    promise.set_value(std::move(r));
  });
  return result.get();
}

// Removing a document that does not exist also succeeds, since a DELETE that matches no row is not
// an error.
void DocumentDatabase::remove(const std::string& collection, const std::string& id, DocumentContinuation done) {
  const AccountAuth::Session s = session();
  service_.post([this, s, collection, id, done = std::move(done)]() mutable {
    DocumentResult r;
    const auto who = [this](const std::string& t) { return service_.sessionUser(t); };
    if (!service_.available()) {
      r.error = "the account service is unavailable";
    } else if (mayTouch(s, id, r.error, who)) {
      r.ok = service_.transaction(
          [&](std::string& error) {
            Statement del(service_.db_, "DELETE FROM documents WHERE collection = ? AND id = ?");
            if (!del.text(1, collection).text(2, id).done()) error = del.error();
            return error.empty();
          },
          r.error);
    }
    answer(std::move(done), std::move(r));
  });
}

// ---------------- the service ----------------

AccountApp::AccountApp(std::string name, AccountAppOptions options, std::unique_ptr<AccountAuth> auth,
                       AccountService& service, bool isDefault)
    : name_(std::move(name)), options_(std::move(options)), auth_(std::move(auth)) {
  // The default app shares the service's own database. Another app gets one bound to its auth, so
  // its requests are made as its own signed-in user.
  if (!isDefault) ownDatabase_.reset(new DocumentDatabase(service, auth_.get()));
  database_ = isDefault ? &service.database_ : ownDatabase_.get();
}

// Sets up the default app, the one app whose sign-in is persistent, and starts the worker. The
// file is not opened here; that waits for checkDependencies.
AccountService::AccountService(Config config) : config_(std::move(config)), database_(*this, nullptr) {
  if (!initSodium()) logError("account: libsodium failed to initialise");
  auto app = std::unique_ptr<AccountApp>(
      new AccountApp(kDefaultAppName, config_.options, std::unique_ptr<AccountAuth>(new AccountAuth(*this, true)),
                     *this, true));
  defaultApp_ = app.get();
  apps_.emplace(kDefaultAppName, std::move(app));
  // Started last, so the worker does not run before the default app is in place.
  worker_ = std::thread([this] { run(); });
}

AccountService::~AccountService() {
  // Sessions of the other app instances end with the run; only the default app's sign-in is kept.
  post([this] {
    if (!db_) return;
    // The service's mutex is taken first and the app's auth mutex inside it, as in appSignedInAs.
    // Code holding an auth lock must not ask for the service's lock, or the two could deadlock.
    std::lock_guard lock(mutex_);
    for (auto& [name, app] : apps_) {
      if (app.get() == defaultApp_) continue;
      const std::string token = app->auth_->session().token;
      if (!token.empty()) {
        Statement del(db_, "DELETE FROM sessions WHERE token_hash = ?");
        del.blob(1, tokenHash(token)).done();
      }
    }
  });
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // The connection is closed after the join, because jobs still in the queue use it.
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  if (db_) sqlite3_close_v2(db_);
}

std::shared_ptr<AccountService> AccountService::current() {
  std::lock_guard lock(currentMutex());
  return currentSlot();
}
void AccountService::setCurrent(std::shared_ptr<AccountService> service) {
  // The replaced service is destroyed at the end of the function, after the lock is released. Its
  // destructor joins the worker, and a job there that calls current() would otherwise wait for
  // this lock forever.
  std::shared_ptr<AccountService> old;
  {
    std::lock_guard lock(currentMutex());
    old = std::exchange(currentSlot(), std::move(service));
  }
}

// Jobs run one at a time in the order they were posted, so a request sees the effects of those
// queued before it.
void AccountService::post(Job job) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

// The worker's loop. Database work happens on this thread, so db_ needs no lock of its own; mutex_
// guards the queue and the state shared with other threads.
void AccountService::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and everything queued has run
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    // The job runs without the lock, so it may post further jobs. An exception leaving the
    // thread's function would end the program; here it is logged and the next job goes ahead.
    try {
      job();
    } catch (const std::exception& e) {
      logError("account: a request failed: ", e.what());
    }
  }
}

// Returns once the jobs posted before it have run. Like getNow it must not be called on the
// worker.
void AccountService::flush() {
  std::promise<void> done;
  std::future<void> f = done.get_future();
  post([&done] { done.set_value(); });
  f.wait();
}

bool AccountService::available() const {
  std::lock_guard lock(mutex_);
  return available_;
}

// Compares pointers, not uids. That works because liveUser hands out one object per uid for as
// long as somebody holds it.
AccountApp* AccountService::appSignedInAs(const std::shared_ptr<AccountUser>& user) {
  if (!user) return nullptr;
  std::lock_guard lock(mutex_);
  for (auto& [name, app] : apps_)
    if (app->auth_->currentUser() == user) return app.get();
  return nullptr;
}

// An existing name returns the existing app and ignores the options. A new app is not persistent:
// it does not write the token file, and its session row is deleted when the service is destroyed.
AccountApp& AccountService::createApp(const AccountAppOptions& options, const std::string& name) {
  std::lock_guard lock(mutex_);
  auto it = apps_.find(name);
  if (it == apps_.end()) {
    it = apps_
             .emplace(name, std::unique_ptr<AccountApp>(new AccountApp(
                                name, options, std::unique_ptr<AccountAuth>(new AccountAuth(*this, false)), *this,
                                false)))
             .first;
  }
  return *it->second;
}

// Opens the database on the first call; later calls answer with the remembered status and do not
// try again. The saved sign-in is restored before done runs, so the continuation can already ask
// for the current user.
void AccountService::checkDependencies(std::function<void(AccountStatus)> done) {
  post([this, done = std::move(done)] {
    if (!checked_) {
      checked_ = true;
      status_ = open();
      if (status_ == AccountStatus::Available) {
        {
          std::lock_guard lock(mutex_);
          available_ = true;
        }
        restoreSavedSignIn();
      }
    }
    if (done) done(status_);
  });
}

// Tries the file, and replaces it at most once. A switched-off service returns before it creates a
// folder or a file.
AccountStatus AccountService::open() {
  if (!config_.enabled) {
    logInfo("account: switched off; playing without an account");
    return AccountStatus::Unavailable;
  }
  std::error_code ec;
  const fs::path path(config_.databasePath);
  // An error here is not examined, because opening the database below then fails and reports it.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  std::string broken;
  int rc = SQLITE_OK;
  if (openFile(broken, rc)) return AccountStatus::Available;
  // An empty reason means the file could not even be opened, for example for lack of permission.
  // That and a passing condition such as a lock leave the file where it is; other faults lead to
  // moving it aside.
  if (broken.empty() || transient(rc)) {
    logError("account: the database ", config_.databasePath, " cannot be used", broken.empty() ? "" : " (",
             broken, broken.empty() ? "" : ")", "; playing without an account this run");
    return AccountStatus::Unavailable;
  }
  if (!moveAside(broken)) return AccountStatus::Unavailable;
  broken.clear();
  if (openFile(broken, rc)) return AccountStatus::Available;
  logError("account: a new database at ", config_.databasePath, " cannot be made (", broken,
           "); playing without an account this run");
  return AccountStatus::Unavailable;
}

// Opens the file and checks it is ours and whole; broken says why a file that opened is not usable.
bool AccountService::openFile(std::string& broken, int& rc) {
  // Also reached a second time after moveAside, so an old connection is closed first.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  rc = sqlite3_open_v2(config_.databasePath.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    logError("account: cannot open ", config_.databasePath, ": ", sqlite3_errstr(rc));
    // SQLite usually hands back a connection even when opening fails, and it has to be closed like
    // any other.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, config_.busyTimeoutMs);
  // Reports the reason and closes the connection. Callers' arguments, such as check.error() or
  // sqlite3_errcode(db_), are evaluated before the close, while they can still be read.
  // sqlite3_close_v2 accepts statements that are still open, which matters because the statement
  // that failed is alive at this point.
  const auto fail = [&](std::string why, int code) {
    broken = std::move(why);
    rc = code;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return false;
  };
  {
    // Opening does not read the file, so one that is not a database at all first shows up here, as
    // a failed row. A sound file answers with the single text "ok".
    Statement check(db_, "PRAGMA quick_check");
    if (!check.row()) return fail(str("cannot be read: ", check.error()), check.code());
    if (check.columnText(0) != "ok") return fail(str("fails its check (", check.columnText(0), ")"), SQLITE_CORRUPT);
  }
  // WAL lets two devices' runs share the file; a busy timeout makes one wait for the other's short transaction.
  {
    Statement wal(db_, "PRAGMA journal_mode=WAL");
    if (!wal.row() || wal.columnText(0) != "wal")
      logWarning("account: WAL journal unavailable for ", config_.databasePath, "; using the default journal");
  }
  std::string error;
  if (!exec(db_, "PRAGMA synchronous=NORMAL", &error)) return fail(str("cannot be set up: ", error), SQLITE_ERROR);
  // Looking and creating in one write transaction, so two devices starting together make the tables once.
  if (!exec(db_, "BEGIN IMMEDIATE", &error)) return fail(str("cannot be locked: ", error), sqlite3_errcode(db_));
  // A file SQLite has just created has both numbers at 0 and no tables. The three readings
  // together decide below whether to create, upgrade, accept or refuse.
  int appId = 0, version = 0;
  std::vector<std::string> names;
  {
    Statement a(db_, "PRAGMA application_id");
    if (a.row()) appId = std::atoi(a.columnText(0).c_str());
    Statement v(db_, "PRAGMA user_version");
    if (v.row()) version = std::atoi(v.columnText(0).c_str());
    Statement s(db_, "SELECT name FROM sqlite_schema ORDER BY name");
    while (s.row()) names.push_back(s.columnText(0));
    if (!a.ok() || !v.ok() || !s.ok()) {
      exec(db_, "ROLLBACK");
      return fail(str("cannot be read: ", s.ok() ? a.error() : s.error()), s.ok() ? a.code() : s.code());
    }
  }
  if (names.empty() && appId == 0 && version == 0) {
    for (const char* sql : kSchema) {
      if (!exec(db_, sql, &error)) {
        exec(db_, "ROLLBACK");
        return fail(str("cannot be made: ", error), sqlite3_errcode(db_));
      }
    }
    // Both numbers live in the database header and are covered by the open transaction, so they
    // appear together with the tables or not at all.
    exec(db_, str("PRAGMA application_id=", kApplicationId));
    exec(db_, str("PRAGMA user_version=", kSchemaVersion));
  } else if (appId == kApplicationId &&
             ((version == 1 &&
               names == std::vector<std::string>(std::begin(kSchemaV1Names), std::end(kSchemaV1Names))) ||
              (version == 2 &&
               names == std::vector<std::string>(std::begin(kSchemaV2Names), std::end(kSchemaV2Names))))) {
    // Version 2 gains the four social tables; version 1 first gains the two mail tables as well.
    // Counting names, 4 + 2 + 4 tables and the automatic index on profiles make the 11 of
    // kSchemaNames, so the next run accepts the file.
    std::vector<const char*> added(std::begin(kSocialTables), std::end(kSocialTables));
    if (version == 1) added.insert(added.begin(), std::begin(kSchemaV2Added), std::end(kSchemaV2Added));
    for (const char* sql : added) {
      if (!exec(db_, sql, &error)) {
        exec(db_, "ROLLBACK");
        return fail(str("cannot be made: ", error), sqlite3_errcode(db_));
      }
    }
    exec(db_, str("PRAGMA user_version=", kSchemaVersion));
  } else if (appId != kApplicationId || version != kSchemaVersion ||
             names != std::vector<std::string>(std::begin(kSchemaNames), std::end(kSchemaNames))) {
    // Reached by another program's file, a later version or a changed set of tables. The code is
    // not a passing one, so open() moves the file aside and starts a new one.
    exec(db_, "ROLLBACK");
    return fail("is not an account database of this version", SQLITE_NOTADB);
  }
  // Also ends the transaction for a file that was already up to date and had nothing written.
  if (!exec(db_, "COMMIT", &error)) {
    exec(db_, "ROLLBACK");
    return fail(str("cannot be written: ", error), sqlite3_errcode(db_));
  }
  return true;
}

bool AccountService::moveAside(const std::string& reason) {
  const std::string base = config_.databasePath;
  std::string stamp = utcStamp();
  std::error_code ec;
  // A second failure within the same second would find the name taken, so "-2", "-3" and so on are
  // added until it is free; renaming onto an existing file would destroy it.
  for (int n = 2; fs::exists(base + ".broken-" + stamp, ec); ++n) stamp = str(utcStamp(), "-", n);
  const std::string aside = base + ".broken-" + stamp;
  // The -wal file can hold committed changes that are not yet in the main file, so it has to
  // travel with it under the matching name. Left behind, it would also lie beside the new
  // database.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string from = base + suffix;
    // symlink_status looks at the link itself, so a link whose target is gone is moved too and
    // does not stay in the way.
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    if (::rename(from.c_str(), (aside + suffix).c_str()) != 0) {
      logError("account: the database ", base, " ", reason, ", and moving it aside failed: ", std::strerror(errno),
               "; playing without an account this run");
      return false;
    }
  }
  logError("account: the database ", base, " ", reason, ". Moved it to ", aside,
           " (nothing was deleted); starting a new one, so this device signs in afresh.");
  return true;
}

// Lies in the data folder even when the database path points somewhere else.
std::string AccountService::tokenPath() const { return (fs::path(config_.dataDir) / kTokenFile).string(); }

// Signs the default app in from the token file. Any failure leaves it signed out for the game to
// sign in again, and a missing file, as on a first run, is not even logged.
void AccountService::restoreSavedSignIn() {
  const std::string path = tokenPath();
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) return;
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string token;
  // The size test comes first, so an oversized file is not parsed; a genuine one has 65 bytes. The
  // text is wiped right after, whatever the outcome.
  const bool parsed = text.size() <= 1024 && parseAccountToken(text, token);
  sodium_memzero(text.data(), text.size());
  if (!parsed) {
    logWarning("account: the saved sign-in ", path, " is damaged; signing in afresh");
    return;
  }
  struct stat st{};
  // 077 covers the group and other permission bits: mode 0644 gives 044 and is tightened, 0600
  // gives 0 and passes.
  if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
    logWarning("account: the saved sign-in ", path, " was readable by others; restricting it to the owner");
    ::chmod(path.c_str(), 0600);
  }
  // The file can outlive its session, for instance after the database was replaced. It is left in
  // place then, and the next persistent sign-in overwrites it.
  const std::string uid = sessionUser(token);
  if (uid.empty()) {
    logInfo("account: the saved sign-in is not known to ", config_.databasePath, "; signing in afresh");
    return;
  }
  std::string email;
  Statement find(db_, "SELECT email FROM users WHERE uid = ?");
  // A NULL address leaves email empty, which makes the restored user anonymous.
  if (find.text(1, uid).row() && !find.columnNull(0)) email = find.columnText(0);
  // Adopted without raising a state change. The session keeps its own copy of the token, so the
  // local one can be wiped.
  defaultApp_->auth_->adopt({liveUser(uid, email), token}, false);
  sodium_memzero(token.data(), token.size());
}

// Returns the one live object for a uid, so apps signed in to the same account share it and see
// each other's address changes. The map's weak references do not keep users alive. The address is
// overwritten on each call, so callers must pass the current one.
std::shared_ptr<AccountUser> AccountService::liveUser(const std::string& userId, const std::string& email) {
  std::lock_guard lock(mutex_);
  std::shared_ptr<AccountUser> user = liveUsers_[userId].lock();
  if (!user) {
    user = std::make_shared<AccountUser>(userId);
    liveUsers_[userId] = user;
  }
  user->setEmail(email);
  return user;
}

// The uid a token stands for, or "" when the token is empty, the database is closed or no row
// matches. Callers compare it with the expected uid, so "" counts as signed out.
std::string AccountService::sessionUser(const std::string& token) {
  if (token.empty() || !db_) return "";
  Statement find(db_, "SELECT uid FROM sessions WHERE token_hash = ?");
  return find.blob(1, tokenHash(token)).row() ? find.columnText(0) : "";
}

// Returns the raw token, of which the database keeps the hash, or "" on failure. It opens no
// transaction itself; the sign-in calls run it inside theirs and roll back on "".
std::string AccountService::newSession(const std::string& userId, bool persistent) {
  std::string token(kTokenBytes, '\0');
  randombytes_buf(token.data(), token.size());
  Statement add(db_, "INSERT INTO sessions(token_hash, uid, persistent, created) VALUES(?, ?, ?, ?)");
  if (!add.blob(1, tokenHash(token)).text(2, userId).integer(3, persistent ? 1 : 0).integer(4, nowSeconds()).done()) {
    logError("account: cannot start a session: ", add.error());
    return "";
  }
  return token;
}

// Opens its own transaction, so it must not be called from inside a transaction body: SQLite does
// not nest BEGIN. With persistent true the token file goes too, even if the row could not be
// deleted.
void AccountService::endSession(const std::string& token, bool persistent) {
  std::string error;
  transaction(
      [&](std::string& e) {
        Statement del(db_, "DELETE FROM sessions WHERE token_hash = ?");
        if (!del.blob(1, tokenHash(token)).done()) e = del.error();
        return e.empty();
      },
      error);
  if (!error.empty()) logWarning("account: cannot end a session: ", error);
  if (persistent) removeTokenFile();
}

// Through a temporary file and a rename, owner-only from its creation, so no one else can read the token and a
// crash never leaves half of one.
bool AccountService::writeTokenFile(const std::string& token) {
  const std::string path = tokenPath();
  const std::string tmp = path + ".tmp";
  ::unlink(tmp.c_str());
  // O_EXCL insists on creating the file, which is why a leftover from an interrupted run is
  // unlinked first. The mode applies from the first moment, before any content is written.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    logError("account: cannot save the sign-in in ", path, ": ", std::strerror(errno),
             "; the next run signs in afresh");
    return false;
  }
  std::string text = hex(reinterpret_cast<const unsigned char*>(token.data()), token.size()) + "\n";
  // fchmod sets exactly 0600 whatever the umask took away. fsync comes before the rename, so the
  // final name does not come to point at data that has not reached the disk. A short write counts
  // as a failure.
  const bool written = ::fchmod(fd, 0600) == 0 &&
                       ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  sodium_memzero(text.data(), text.size());
  // rename replaces an older token file in one step, so a reader finds either the old token or the
  // new one.
  if (!written || ::rename(tmp.c_str(), path.c_str()) != 0) {
    logError("account: cannot save the sign-in in ", path, ": ", std::strerror(errno),
             "; the next run signs in afresh");
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

// A file that is already gone is fine, so the result is ignored.
void AccountService::removeTokenFile() { ::unlink(tokenPath().c_str()); }

// Runs body between BEGIN and COMMIT on the worker; body returns false to have its changes undone.
// IMMEDIATE takes the write lock at the start, so waiting for another process happens before body
// has done any work. A failure always leaves some text in error when body gave none.
bool AccountService::transaction(const std::function<bool(std::string& error)>& body, std::string& error) {
  if (!exec(db_, "BEGIN IMMEDIATE", &error)) return false;
  if (!body(error)) {
    exec(db_, "ROLLBACK");
    if (error.empty()) error = "the request failed";
    return false;
  }
  if (!exec(db_, "COMMIT", &error)) {
    exec(db_, "ROLLBACK");
    return false;
  }
  return true;
}

// ---------------- the game's service ----------------

namespace {
// Initialising this constant registers the hook before main's work begins; its value is not read,
// hence maybe_unused. The hook builds the service from the settings and the command's options, but
// the database stays closed until checkDependencies.
[[maybe_unused]] const bool kAccountHooks = [] {
  App::addStartupHook([](World&, const AppOptions& o) {
    AccountSettings settings;
    if (auto path = Paths::content("settings/account.json")) {
      std::ifstream in(*path, std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::string error;
      // Without a settings file the defaults stand quietly. An unreadable or faulty one is logged,
      // and since parseAccountSettings changes nothing on failure, the defaults stand there too.
      if (!in && text.empty()) logWarning("account: settings/account.json cannot be read; using defaults");
      else if (!parseAccountSettings(text, settings, error))
        logWarning("account: settings/account.json ", error, "; using defaults");
    }
    AccountService::Config config;
    config.databasePath = o.accountDb.empty() ? (fs::path(Paths::dataDir()) / "account.db").string() : o.accountDb;
    config.dataDir = Paths::dataDir();
    // Either the settings file or the option "off" disables accounts; the option cannot switch on
    // what the file has switched off.
    config.enabled = settings.enabled && o.account != "off";
    config.busyTimeoutMs = settings.busyTimeoutMs;
    config.options = settings.app;
    AccountService::setCurrent(std::make_shared<AccountService>(std::move(config)));
  });
  return true;
}();
}  // namespace

}  // namespace leap
