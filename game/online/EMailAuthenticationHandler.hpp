#pragma once
// The account flows the linking panel and the account service start: linking an e-mail and password to the
// player's anonymous account, taking over an existing e-mail account (loading its cloud record or overwriting it
// with the local progress) and unlinking the e-mail. Outcomes are reported through class-wide events.
//
// Threads: the service's continuations run on its worker and write only their own flow's result; every step
// after a wait, so every event, cloud write and scene load, runs on the main thread.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/Event.hpp"
#include "engine/services/AccountService.hpp"

namespace leap {

class AuthenticationHandler;

enum class AccountLinkingErrorType {
  FailedNoKnownReason = 0,
  AlreadyRegistered = 1,
  PasswordTooShort = 2,
  InvalidEmail = 3,
  WrongPasswordOrAccountDoesNotExist = 4,
};

// One flow's outcome, filled by the service's continuation and read after the wait.
struct LinkingResult {
  bool wasSuccessful = false;
  AccountLinkingErrorType eMailAuthErrorType = AccountLinkingErrorType::FailedNoKnownReason;
  std::string firebaseErrorMessageWhenNotKnown;
};

class EMailAuthenticationHandler : public std::enable_shared_from_this<EMailAuthenticationHandler> {
 public:
  // The failure texts after which the primary instance is signed out, one per flow.
  static constexpr const char* kLinkSignOutText = "Oops sorry, something went wrong. Can you please try it again?";
  static constexpr const char* kTakeoverSignOutText =
      "This operation is sensitive and requires recent authentication. Log in again before retrying this request.";

  // Subscribe and unsubscribe from any thread; raised on the main thread.
  static Event<> LinkedSuccessfullyEvent;
  static Event<> LinkedFailedWeakPasswordEvent;
  static Event<> LinkedFailedInvalidEMailEvent;
  static Event<std::string> LinkedFailedEvent;
  // An account with this e-mail exists: the panel offers the takeover.
  static Event<std::string, std::string> GameProcessOnlineAndLocalExists;

  explicit EMailAuthenticationHandler(AuthenticationHandler& owner);

  // Classifies a failed link by the service's reason (inner error); signOut tells whether it holds the flow's
  // sign-out text. A missing reason is FailedNoKnownReason with an empty message.
  static LinkingResult ClassifyFailure(const std::optional<std::string>& innerError, const char* signOutText,
                                       bool* signOut = nullptr);

  // Links the credential to the primary instance's (anonymous) user and returns at once. Does nothing without a
  // user, and ignores a press while a flow of this handler runs. Main thread.
  void LinkToAnonymousAccount(const std::string& email, const std::string& password);
  // The takeover of the e-mail account: overrideData false loads its record ("Load process"), true keeps the
  // local progress ("Overwrite online"). Does nothing without a user, or while a flow runs. Main thread.
  void AlreadyInUse(const std::string& email, const std::string& password, bool overrideData);
  // Unlinks the e-mail from the primary instance's user and, when that succeeded, deletes its cloud document.
  // done(user, true) with the unlinked user, or done(null, false) after a logged failure; on the main thread.
  void UnlinkFromAccount(std::function<void(std::shared_ptr<AccountUser> user, bool ok)> done);
  // Raises the outcome's event. Main thread.
  void HandleLinkingResult(bool wasSuccessful, AccountLinkingErrorType eMailAuthErrorType,
                           const std::string& firebaseErrorMessageWhenNotKnown, const std::string& email,
                           const std::string& password);
  // Asks the service for a verification mail to the primary instance's user; the outcome is only logged.
  void SendUserVerificationEmailAddress();

  // True while a link or a takeover of this handler runs. Main thread.
  bool busy() const { return busy_; }
  // The owner is going: later steps of running flows stop. Main thread.
  void detach();

 private:
  AuthenticationHandler* owner() const;
  struct Takeover;
  void takeoverSignedIn(std::shared_ptr<Takeover> t);
  void takeoverLink(std::shared_ptr<Takeover> t);
  void takeoverEnd(std::shared_ptr<Takeover> t, bool reload);

  mutable std::mutex mutex_;
  AuthenticationHandler* firebaseAuthenticationHandler_;
  bool busy_ = false;
};

}  // namespace leap
