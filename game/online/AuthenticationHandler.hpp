#pragma once
// The long-lived service that keeps the player signed in to the local account service: at its first frame it
// checks the service, makes the "secondary" app instance (for taking over another account), follows the primary
// instance's sign-in changes and signs the player in anonymously whenever nobody is signed in and no linking runs.
// Nothing waits for it: until it is ready, nobody is signed in.
//
// Threads: the check's and the sign-in's continuations, and the sign-in changes, run on the account service's
// worker; everything they write is behind one mutex, so the main thread may read any of it at any time.
#include <memory>
#include <mutex>

#include "engine/core/Event.hpp"
#include "engine/services/AccountService.hpp"
#include "game/core/SingletonBehaviour.hpp"

namespace leap {

// The e-mail linking, takeover and unlinking flows; made once the service is ready.
class EMailAuthenticationHandler;

class AuthenticationHandler : public SingletonBehaviour<AuthenticationHandler> {
  LEAP_COMPONENT(AuthenticationHandler)
 public:
  enum class State { NotStarted, Checking, Unavailable, Ready };

  AuthenticationHandler();
  // A copy is a new service instance: nothing of the original's sign-in state comes along.
  AuthenticationHandler(const AuthenticationHandler& other);
  ~AuthenticationHandler() override;

  // Raised once the set-up has run, on the account service's worker. Subscribe from any thread.
  static Event<> Ready;
  // Raised on the main thread after the e-mail account was unlinked. Subscribe from any thread.
  static Event<> Unlinked;

  // The primary instance's user as last seen by this service, or null. Any thread.
  std::shared_ptr<AccountUser> User() const;
  void SetUser(std::shared_ptr<AccountUser> user);
  // True while an account takeover runs: no automatic anonymous sign-in then. Clearing it while the primary
  // instance has nobody signed in runs the state handler once, so the player ends signed in. Any thread.
  bool LinkingInProgress() const;
  void SetLinkingInProgress(bool value);

  // The primary instance's authentication (the player's account); null until ready. Any thread.
  AccountAuth* GetAuth() const;
  // The "secondary" instance's authentication; null until ready. Any thread.
  AccountAuth* GetOtherAuth() const;
  // The e-mail handler; null until the set-up has run. Any thread.
  EMailAuthenticationHandler* GetEMailAuth() const;
  // True once the set-up has run. Any thread.
  bool isReady() const;
  // Where the set-up is. Any thread.
  State state() const;

  // True when the user has an e-mail/password or a Google provider entry. Any thread.
  bool IsSaved() const;
  bool IsSavedByEMail() const;
  bool IsSavedByGoogle() const;
  // Unlinks the e-mail account and deletes its cloud record, then raises Unlinked; does nothing (and raises
  // nothing) unless the user has an e-mail entry, and a failure is only logged. Main thread.
  void UnlinkAccount();
  // Signs the primary instance out. Main thread.
  void SignOut();
  // Deletes the primary instance's user, if any, without waiting for the result. Main thread.
  void DeleteUser();

 protected:
  void OnInitialize() override {}
  void Start() override;
  void OnDestroy() override;

 private:
  struct Core;
  std::shared_ptr<Core> core_;
  // Keeps the service alive for as long as the pointers into it are handed out; released on the main thread.
  std::shared_ptr<AccountService> service_;
  bool started_ = false;
};

}  // namespace leap
