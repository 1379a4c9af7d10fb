#include "game/online/CloudDatabaseHandler.hpp"

#include "engine/core/Log.hpp"
#include "game/online/AuthenticationHandler.hpp"

namespace leap {

LEAP_REGISTER(CloudDatabaseHandler) { CloudDatabaseHandler::registerBaseFields(r); }

void CloudDatabaseHandler::Start() {
  if (!initialized() || database_) return;
  service_ = AccountService::current();
  if (service_) database_ = &service_->database();
}

void CloudDatabaseHandler::Save(AccountDocument data) {
  AccountAuth* auth = AuthenticationHandler::Instance().GetAuth();
  const std::shared_ptr<AccountUser> user = auth ? auth->currentUser() : nullptr;
  if (!user) return;
  if (!database_) {
    logWarning("account: the cloud record is not written: the document database is not up yet");
    return;
  }
  database_->set(usersCollection, user->userId(), std::move(data), [](const DocumentResult& r) {
    if (!r.ok) logWarning("account: writing the cloud record failed: ", r.error);
  });
}

}  // namespace leap
