/*
 * Keeps the primary account instance signed in and remembers its user for the rest of the game.
 * Start takes the current account service, and the continuation of its dependency check fills in
 * Core, subscribes stateHandler to sign-in changes and runs it once. stateHandler copies the
 * current user into Core and asks for an anonymous sign-in when there is none and no linking runs.
 * The callbacks hold Core weakly, and its mutex guards the fields that both threads use. OnDestroy
 * marks Core destroyed, detaches the e-mail handler and unsubscribes.
 */
#include "game/online/AuthenticationHandler.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "game/core/AccountSeam.hpp"
#include "game/online/EMailAuthenticationHandler.hpp"

namespace leap {

Event<> AuthenticationHandler::Ready;
Event<> AuthenticationHandler::Unlinked;

// Held by shared pointer apart from the component, so a late callback can lock its weak pointer
// and stop when the component has gone. The mutex is not recursive: methods here release it before
// they call one another.
struct AuthenticationHandler::Core : std::enable_shared_from_this<Core> {
  mutable std::mutex mutex;
  State state = State::NotStarted;
  AccountApp* app = nullptr;
  AccountApp* otherApp = nullptr;
  AccountAuth* auth = nullptr;
  AccountAuth* otherAuth = nullptr;
  std::shared_ptr<EMailAuthenticationHandler> eMailAuthenticationHandler;
  bool destroyed = false;
  std::shared_ptr<AccountUser> user;
  bool ready = false;
  bool linking = false;
  // Never set back, so signing out and in again does not report a first sign-in twice.
  bool firstUserSeen = false;
  SubscriptionId subscription = 0;

  AccountAuth* primary() const {
    std::lock_guard lock(mutex);
    return auth;
  }

  void setUser(std::shared_ptr<AccountUser> next) {
    bool first = false, changed = false;
    {
      std::lock_guard lock(mutex);
      changed = user != next;
      user = next;
      if (next && !firstUserSeen) first = firstUserSeen = true;
    }
    if (changed) {
      if (next) logInfo("account: signed in as ", next->userId(), next->isAnonymous() ? " (anonymous)" : " (e-mail)");
      else logInfo("account: signed out");
    }
    if (first) AccountSeam::primaryFirstSignedIn();
  }

  // On every sign-in change of the primary instance (any thread), and once at the set-up.
  void stateHandler() {
    AccountAuth* a = primary();
    if (!a) return;
    std::shared_ptr<AccountUser> current = a->currentUser();
    setUser(current);
    bool linkingNow;
    {
      std::lock_guard lock(mutex);
      linkingNow = linking;
    }
    // An anonymous sign-in during a takeover would put a new user on the primary instance while it
    // is being linked.
    if (current || linkingNow) return;
    std::weak_ptr<Core> weak = weak_from_this();
    a->signInAnonymously([weak](const AccountResult& r) {
      auto self = weak.lock();
      if (!self) return;
      // A failure leaves the user as it was; the next sign-in change tries again.
      if (r.ok) self->setUser(r.user);
      else logWarning("account: anonymous sign-in failed: ", r.error);
    });
  }
};

LEAP_REGISTER(AuthenticationHandler) { AuthenticationHandler::registerBaseFields(r); }

AuthenticationHandler::AuthenticationHandler() : core_(std::make_shared<Core>()) {}
// Only the base part is copied; the new object gets its own Core, and service_ and started_ take
// their defaults, so its Start sets up from scratch.
AuthenticationHandler::AuthenticationHandler(const AuthenticationHandler& other)
    : SingletonBehaviour(other), core_(std::make_shared<Core>()) {}
AuthenticationHandler::~AuthenticationHandler() = default;

void AuthenticationHandler::Start() {
  // A duplicate never initialised and is on its way out: only the registered service sets up.
  if (!initialized() || started_) return;
  started_ = true;
  service_ = AccountService::current();
  std::weak_ptr<Core> weak = core_;
  AccountSeam::setSignedInProbe([weak] {
    auto c = weak.lock();
    if (!c) return false;
    std::lock_guard lock(c->mutex);
    // Asks both instances directly rather than reading Core's user, so a takeover's session on the
    // secondary instance counts as signed in too.
    return (c->auth && c->auth->currentUser()) || (c->otherAuth && c->otherAuth->currentUser());
  });
  {
    std::lock_guard lock(core_->mutex);
    core_->state = service_ ? State::Checking : State::Unavailable;
  }
  if (!service_) {
    logInfo("account: no account service; playing without an account");
    return;
  }
  AccountService* service = service_.get();
  service->checkDependencies([this, weak, service](AccountStatus status) {
    auto c = weak.lock();
    if (!c) return;
    if (status != AccountStatus::Available) {
      std::lock_guard lock(c->mutex);
      c->state = State::Unavailable;
      return;
    }
    AccountApp& app = service->defaultApp();
    AccountApp& other = service->createApp(app.options(), "secondary");
    {
      // The pointers and the ready marks change in one locked step, so no reader sees the Ready
      // state with a null GetAuth.
      std::lock_guard lock(c->mutex);
      c->app = &app;
      c->otherApp = &other;
      c->ready = true;
      c->auth = &app.auth();
      c->otherAuth = &other.auth();
      c->state = State::Ready;
    }
    // Subscribed before the direct stateHandler call below, so a change between the two is not
    // lost.
    const SubscriptionId id = app.auth().stateChanged().subscribe([weak] {
      if (auto self = weak.lock()) self->stateHandler();
    });
    {
      std::lock_guard lock(c->mutex);
      c->subscription = id;
    }
    // A user who was signed in before the subscription raises no change here, so the first look is
    // made by hand.
    c->stateHandler();
    Ready.raise();
    std::lock_guard lock(c->mutex);
    // The component lives while its core is not marked destroyed (both change on the main thread under it).
    if (!c->destroyed) c->eMailAuthenticationHandler = std::make_shared<EMailAuthenticationHandler>(*this);
  });
}

void AuthenticationHandler::OnDestroy() {
  if (!started_) return;
  {
    // Setting destroyed and detaching under one lock pairs with the check in Start's continuation:
    // the e-mail handler is either made earlier and detached here, or not made at all.
    std::lock_guard lock(core_->mutex);
    core_->destroyed = true;
    if (core_->eMailAuthenticationHandler) core_->eMailAuthenticationHandler->detach();
  }
  AccountSeam::setSignedInProbe(nullptr);
  AccountAuth* a;
  SubscriptionId id;
  {
    std::lock_guard lock(core_->mutex);
    a = core_->auth;
    id = core_->subscription;
  }
  if (a) a->stateChanged().unsubscribe(id);
}

std::shared_ptr<AccountUser> AuthenticationHandler::User() const {
  std::lock_guard lock(core_->mutex);
  return core_->user;
}
void AuthenticationHandler::SetUser(std::shared_ptr<AccountUser> user) { core_->setUser(std::move(user)); }

bool AuthenticationHandler::LinkingInProgress() const {
  std::lock_guard lock(core_->mutex);
  return core_->linking;
}

void AuthenticationHandler::SetLinkingInProgress(bool value) {
  bool cleared;
  AccountAuth* a;
  {
    std::lock_guard lock(core_->mutex);
    // Only true to false counts: clearing a flag that was not set does not run stateHandler.
    cleared = core_->linking && !value;
    core_->linking = value;
    a = core_->auth;
  }
  // A takeover whose link signed the primary out would otherwise stay without a user for the run.
  if (cleared && a && !a->currentUser()) core_->stateHandler();
}

AccountAuth* AuthenticationHandler::GetAuth() const { return core_->primary(); }
AccountAuth* AuthenticationHandler::GetOtherAuth() const {
  std::lock_guard lock(core_->mutex);
  return core_->otherAuth;
}
EMailAuthenticationHandler* AuthenticationHandler::GetEMailAuth() const {
  std::lock_guard lock(core_->mutex);
  return core_->eMailAuthenticationHandler.get();
}
bool AuthenticationHandler::isReady() const {
  std::lock_guard lock(core_->mutex);
  return core_->ready;
}
AuthenticationHandler::State AuthenticationHandler::state() const {
  std::lock_guard lock(core_->mutex);
  return core_->state;
}

namespace {
bool hasProvider(const std::shared_ptr<AccountUser>& user, const char* id) {
  if (!user) return false;
  const std::vector<std::string> ids = user->providerIds();
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}
}  // namespace

bool AuthenticationHandler::IsSaved() const {
  // One copy of the user serves both checks, so a sign-in change between them cannot mix two
  // users.
  const auto user = User();
  return hasProvider(user, kEmailPasswordProviderId) || hasProvider(user, kGoogleProviderId);
}
bool AuthenticationHandler::IsSavedByEMail() const { return hasProvider(User(), kEmailPasswordProviderId); }
bool AuthenticationHandler::IsSavedByGoogle() const { return hasProvider(User(), kGoogleProviderId); }

void AuthenticationHandler::UnlinkAccount() {
  if (!IsSavedByEMail()) return;
  EMailAuthenticationHandler* e = GetEMailAuth();
  if (!e) {
    logWarning("account: cannot unlink the e-mail: there is no e-mail handler");
    return;
  }
  std::weak_ptr<Core> weak = core_;
  e->UnlinkFromAccount([weak](std::shared_ptr<AccountUser> user, bool ok) {
    auto c = weak.lock();
    if (!c || !ok) return;
    if (user) c->setUser(user);
    Unlinked.raise();
  });
}

void AuthenticationHandler::SignOut() {
  // Core's user is not touched here; the sign-in change leads stateHandler to clear it and, unless
  // linking runs, to sign in anonymously.
  if (AccountAuth* a = GetAuth()) a->signOut();
}

void AuthenticationHandler::DeleteUser() {
  AccountAuth* a = GetAuth();
  if (!a || !a->currentUser()) return;
  a->deleteUser([](const AccountResult& r) {
    if (!r.ok) logWarning("account: deleting the user failed: ", r.error);
  });
}

}  // namespace leap
