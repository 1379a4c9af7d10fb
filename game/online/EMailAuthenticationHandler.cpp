/*
 * Runs three account flows: linking an e-mail to the current user, taking over an account that
 * already has that e-mail, and unlinking. Each hands its request to the account service and posts
 * the result back to the main thread, where events are raised and the cloud record is applied or
 * saved. A takeover goes from AlreadyInUse through takeoverSignedIn and takeoverLink to
 * takeoverEnd, handing one Takeover along. busy_ keeps a link and a takeover from overlapping. The
 * flows start by asking owner(), which is null once the owning component has been destroyed and
 * has called detach.
 */
#include "game/online/EMailAuthenticationHandler.hpp"

#include <utility>

#include "engine/core/Log.hpp"
#include "engine/core/Services.hpp"
#include "engine/core/World.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/online/AuthenticationHandler.hpp"
#include "game/online/CloudDatabaseHandler.hpp"

namespace leap {

Event<> EMailAuthenticationHandler::LinkedSuccessfullyEvent;
Event<> EMailAuthenticationHandler::LinkedFailedWeakPasswordEvent;
Event<> EMailAuthenticationHandler::LinkedFailedInvalidEMailEvent;
Event<std::string> EMailAuthenticationHandler::LinkedFailedEvent;
Event<std::string, std::string> EMailAuthenticationHandler::GameProcessOnlineAndLocalExists;

namespace {
std::string trimmed(const std::string& s) {
  const char* ws = " \t\r\n\f\v";
  const auto a = s.find_first_not_of(ws);
  if (a == std::string::npos) return "";
  // For " ab " the first kept index is 1 and the last is 2, so the length is 2 - 1 + 1 = 2.
  return s.substr(a, s.find_last_not_of(ws) - a + 1);
}
bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

LinkingResult outcome(const AccountResult& r, const char* signOutText, bool& signOut) {
  if (r.ok) {
    LinkingResult ok;
    ok.wasSuccessful = true;
    return ok;
  }
  return EMailAuthenticationHandler::ClassifyFailure(r.innerError, signOutText, &signOut);
}
}  // namespace

// State of one takeover, shared by its callbacks. The steps run one after another, each writing
// its fields before it posts the next, which is why there is no lock.
struct EMailAuthenticationHandler::Takeover {
  std::string email, password;
  bool overrideData = false;
  std::shared_ptr<AccountUser> previous;
  AccountAuth* primary = nullptr;
  AccountAuth* other = nullptr;
  std::shared_ptr<AccountUser> signedIn;
  // Stays empty when overrideData is set; takeoverLink then applies nothing to the store.
  std::optional<CloudSnapshot> snapshot;
  LinkingResult result;
};

EMailAuthenticationHandler::EMailAuthenticationHandler(AuthenticationHandler& owner)
    : firebaseAuthenticationHandler_(&owner) {}

// Lets go of mutex_ before the caller uses the pointer. The owner's OnDestroy holds its Core mutex
// while detach takes mutex_, so calling the owner with mutex_ held would take the two locks in
// opposite order and could deadlock.
AuthenticationHandler* EMailAuthenticationHandler::owner() const {
  std::lock_guard lock(mutex_);
  return firebaseAuthenticationHandler_;
}

void EMailAuthenticationHandler::detach() {
  std::lock_guard lock(mutex_);
  firebaseAuthenticationHandler_ = nullptr;
}

// Sorts a failure by fixed phrases found in the service's message; the first match wins. Without
// an inner error the result keeps its defaults. Only a message that matches none of the phrases is
// handed on as text and can ask for a sign-out, and then only if it contains signOutText.
LinkingResult EMailAuthenticationHandler::ClassifyFailure(const std::optional<std::string>& innerError,
                                                          const char* signOutText, bool* signOut) {
  LinkingResult r;
  if (signOut) *signOut = false;
  if (!innerError) return r;
  const std::string message = trimmed(*innerError);
  if (contains(message, "The email address is badly formatted.") ||
      contains(message, "An email address must be provided.")) {
    r.eMailAuthErrorType = AccountLinkingErrorType::InvalidEmail;
  } else if (contains(message, "The given password is invalid.") || contains(message, "A password must be provided.")) {
    r.eMailAuthErrorType = AccountLinkingErrorType::PasswordTooShort;
  } else if (contains(message, "The email address is already in use by another account.")) {
    r.eMailAuthErrorType = AccountLinkingErrorType::AlreadyRegistered;
  } else {
    r.firebaseErrorMessageWhenNotKnown = message;
    if (signOut && signOutText) *signOut = contains(message, signOutText);
  }
  return r;
}

void EMailAuthenticationHandler::HandleLinkingResult(bool wasSuccessful, AccountLinkingErrorType type,
                                                     const std::string& message, const std::string& email,
                                                     const std::string& password) {
  if (wasSuccessful) {
    LinkedSuccessfullyEvent.raise();
    return;
  }
  switch (type) {
    case AccountLinkingErrorType::FailedNoKnownReason: LinkedFailedEvent.raise(message); break;
    // Carries the address and password because AlreadyInUse needs both to sign in to that account.
    case AccountLinkingErrorType::AlreadyRegistered: GameProcessOnlineAndLocalExists.raise(email, password); break;
    case AccountLinkingErrorType::PasswordTooShort: LinkedFailedWeakPasswordEvent.raise(); break;
    case AccountLinkingErrorType::InvalidEmail: LinkedFailedInvalidEMailEvent.raise(); break;
    default: break;
  }
}

void EMailAuthenticationHandler::SendUserVerificationEmailAddress() {
  AuthenticationHandler* o = owner();
  AccountAuth* a = o ? o->GetAuth() : nullptr;
  if (!a || !a->currentUser()) return;
  a->sendVerificationEmail([](const AccountResult& r) {
    if (!r.ok) logWarning("account: the verification mail could not be queued: ", r.error);
  });
}

void EMailAuthenticationHandler::LinkToAnonymousAccount(const std::string& email, const std::string& password) {
  AuthenticationHandler* o = owner();
  AccountAuth* a = o ? o->GetAuth() : nullptr;
  if (!a || !a->currentUser()) return;
  if (busy_) {
    logInfo("account: a link is already running; the press is ignored");
    return;
  }
  // Set before the request and cleared in the posted step, so a second press in between cannot
  // start another link.
  busy_ = true;
  std::weak_ptr<EMailAuthenticationHandler> weak = weak_from_this();
  a->linkWithEmail(email, password, [weak, a, email, password](const AccountResult& r) {
    auto self = weak.lock();
    if (!self) return;
    bool signOut = false;
    const LinkingResult result = outcome(r, kLinkSignOutText, signOut);
    if (!r.ok) logWarning("account: linking the e-mail failed: ", r.error);
    // Linking is not marked as in progress in this flow, so this sign-out lets the owner's
    // stateHandler sign in a fresh anonymous user.
    if (signOut) a->signOut();
    if (r.ok && !r.emailVerified) self->SendUserVerificationEmailAddress();
    MainThread::post([weak, result, email, password] {
      auto self = weak.lock();
      if (!self) return;
      // Cleared before the owner check and before listeners run, so that an event handler can
      // start the next flow.
      self->busy_ = false;
      if (!self->owner()) return;
      self->HandleLinkingResult(result.wasSuccessful, result.eMailAuthErrorType,
                                result.firebaseErrorMessageWhenNotKnown, email, password);
      if (result.wasSuccessful) PlayerPrefsHandler::Instance().SaveToCloud();
    });
  });
}

void EMailAuthenticationHandler::AlreadyInUse(const std::string& email, const std::string& password,
                                              bool overrideData) {
  AuthenticationHandler* o = owner();
  AccountAuth* primary = o ? o->GetAuth() : nullptr;
  AccountAuth* other = o ? o->GetOtherAuth() : nullptr;
  if (!primary || !other || !primary->currentUser()) return;
  if (busy_) {
    logInfo("account: an account flow is already running; the takeover is ignored");
    return;
  }
  busy_ = true;
  auto t = std::make_shared<Takeover>();
  t->email = email;
  t->password = password;
  t->overrideData = overrideData;
  t->previous = primary->currentUser();
  t->primary = primary;
  t->other = other;
  // From here until takeoverEnd, a signed-out primary instance stays that way instead of getting
  // an anonymous user.
  o->SetLinkingInProgress(true);
  std::weak_ptr<EMailAuthenticationHandler> weak = weak_from_this();
  other->signInWithEmail(email, password, [weak, t](const AccountResult& r) {
    logInfo("account: Sign In Success: ", r.ok ? "Completed" : "Failed");
    if (r.ok) t->signedIn = r.user;
    else logWarning("account: the takeover's sign-in failed: ", r.error);
    MainThread::post([weak, t] {
      if (auto self = weak.lock()) self->takeoverSignedIn(t);
    });
  });
}

void EMailAuthenticationHandler::takeoverSignedIn(std::shared_ptr<Takeover> t) {
  if (!t->signedIn || !owner()) return takeoverEnd(t, false);
  if (t->overrideData) return takeoverLink(t);
  // The record is read now but applied only once the address is the player's.
  std::weak_ptr<EMailAuthenticationHandler> weak = weak_from_this();
  CloudDatabaseHandler::Instance().ReadSnapshot(t->signedIn, [weak, t](const CloudSnapshot& snapshot) {
    auto self = weak.lock();
    if (!self) return;
    if (!snapshot.ok) {
      logWarning("account: the takeover could not read the account's record: ", snapshot.error);
      // A failed read ends the takeover before the link is tried, so the primary account and the
      // store stay as they were. A missing record is not a failure and goes on to the link.
      return self->takeoverEnd(t, false);
    }
    t->snapshot = snapshot;
    self->takeoverLink(t);
  });
}

void EMailAuthenticationHandler::takeoverLink(std::shared_ptr<Takeover> t) {
  std::weak_ptr<EMailAuthenticationHandler> weak = weak_from_this();
  t->primary->linkTakingOver(*t->other, t->email, t->password, [weak, t](const AccountResult& r) {
    bool signOut = false;
    t->result = outcome(r, kTakeoverSignOutText, signOut);
    if (!r.ok) logWarning("account: the takeover's link failed: ", r.error);
    // The primary stays signed out until takeoverEnd clears the linking flag, which makes
    // stateHandler sign in anonymously.
    if (signOut) t->primary->signOut();
    MainThread::post([weak, t] {
      auto self = weak.lock();
      if (!self) return;
      if (!self->owner()) return self->takeoverEnd(t, false);
      // Applied before the success event and SaveToCloud, so both work with the taken-over
      // account's data.
      if (t->result.wasSuccessful && t->snapshot) CloudDatabaseHandler::ApplySnapshot(*t->snapshot);
      self->HandleLinkingResult(t->result.wasSuccessful, t->result.eMailAuthErrorType,
                                t->result.firebaseErrorMessageWhenNotKnown, t->email, t->password);
      if (t->result.wasSuccessful) PlayerPrefsHandler::Instance().SaveToCloud();
      self->takeoverEnd(t, true);
    });
  });
}

// reload is true once the link has been answered, whether it worked or not, and false when the
// takeover stopped earlier or the owner has gone.
void EMailAuthenticationHandler::takeoverEnd(std::shared_ptr<Takeover> t, bool reload) {
  // The secondary instance holds the other account's session only for the takeover.
  t->other->signOut();
  t->password.assign(t->password.size(), '\0');
  busy_ = false;
  AuthenticationHandler* o = owner();
  if (o) o->SetLinkingInProgress(false);
  if (reload && o) World::current().loadScene(0);
}

void EMailAuthenticationHandler::UnlinkFromAccount(std::function<void(std::shared_ptr<AccountUser>, bool)> done) {
  AuthenticationHandler* o = owner();
  AccountAuth* a = o ? o->GetAuth() : nullptr;
  std::shared_ptr<AccountUser> user = a ? a->currentUser() : nullptr;
  if (!user) {
    logWarning("account: cannot unlink the e-mail: nobody is signed in");
    if (done) done(nullptr, false);
    return;
  }
  // Taken here: the worker must not create services.
  CloudDatabaseHandler* cloud = &CloudDatabaseHandler::Instance();
  // Read before the unlink, since the record is stored under this id and the answer comes later.
  const std::string id = user->userId();
  a->unlinkProvider(kEmailPasswordProviderId, [cloud, id, done = std::move(done)](const AccountResult& r) {
    // The record goes only after the unlink has worked; a failed unlink keeps it.
    if (r.ok) cloud->DeleteDocument(id);
    else logWarning("account: unlinking the e-mail failed: ", r.error);
    MainThread::post([r, done] {
      if (done) done(r.ok ? r.user : nullptr, r.ok);
    });
  });
}

}  // namespace leap
