/*
 * Writes, reads and deletes the account's record in the document database. Start, or an earlier
 * Save or read, takes the database once and keeps its service alive. Load chains ReadSnapshot and
 * ApplySnapshot, while a takeover calls the two apart so that it can link in between.
 */
#include "game/online/CloudDatabaseHandler.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Services.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/online/AuthenticationHandler.hpp"

namespace leap {

LEAP_REGISTER(CloudDatabaseHandler) { CloudDatabaseHandler::registerBaseFields(r); }

void CloudDatabaseHandler::Start() {
  if (!initialized()) return;
  takeDatabase();
}

void CloudDatabaseHandler::takeDatabase() {
  if (database_) return;
  service_ = AccountService::current();
  // The raw pointer leads into the service, which service_ keeps alive as long as this component.
  if (service_) database_ = &service_->database();
}

void CloudDatabaseHandler::Save(AccountDocument data) {
  AccountAuth* auth = AuthenticationHandler::Instance().GetAuth();
  const std::shared_ptr<AccountUser> user = auth ? auth->currentUser() : nullptr;
  if (!user) return;
  takeDatabase();
  if (!database_) {
    logWarning("account: the cloud record is not written: there is no document database");
    return;
  }
  // The answer may arrive after Save has returned, so the callback uses nothing of this object.
  database_->set(usersCollection, user->userId(), std::move(data), [](const DocumentResult& r) {
    if (!r.ok) logWarning("account: writing the cloud record failed: ", r.error);
  });
}

void CloudDatabaseHandler::ReadSnapshot(const std::shared_ptr<AccountUser>& user, SnapshotDone done) {
  // Moves done out and posts it, so a refusal also answers later from the main thread, never
  // inside the ReadSnapshot call; usable once per call.
  const auto fail = [&done](std::string why) {
    CloudSnapshot s;
    s.error = std::move(why);
    MainThread::post([done = std::move(done), s = std::move(s)] { done(s); });
  };
  if (!user) return fail("nobody to read the record of");
  takeDatabase();
  if (!database_ || !service_) return fail("there is no document database");
  // The owner reads its own record through the instance it is signed in on; nobody reads another's.
  AccountApp* app = service_->appSignedInAs(user);
  if (!app) return fail("the account is not signed in here");
  app->database().get(usersCollection, user->userId(), [done = std::move(done)](const DocumentResult& r) {
    CloudSnapshot s;
    s.ok = r.ok;
    s.error = r.error;
    s.exists = r.exists;
    // Data is copied only for a record that was read; ok with exists false means the user has
    // none.
    if (r.ok && r.exists) s.data = r.data;
    done(s);
  });
}

bool CloudDatabaseHandler::ApplySnapshot(const CloudSnapshot& snapshot, CloudReadResult* result) {
  if (!snapshot.ok) return false;
  // A missing record is a success with nothing to set, so result is left as the caller passed it.
  if (!snapshot.exists) return true;
  const CloudReadResult r = readCloudRecord(snapshot.data, &PlayerPrefsHandler::Instance());
  logInfo("account: cloud record read: ", r.accepted, " fields set, ", r.skipped.size(), " skipped");
  if (result) *result = r;
  return true;
}

void CloudDatabaseHandler::Load(std::shared_ptr<AccountUser> user, LoadDone done) {
  if (!user) {
    // Runs before Load returns, unlike the refusals that ReadSnapshot posts.
    done(true, "");
    return;
  }
  ReadSnapshot(user, [done = std::move(done)](const CloudSnapshot& s) {
    if (!s.ok) {
      logWarning("account: reading the cloud record failed: ", s.error);
      done(false, s.error);
      return;
    }
    ApplySnapshot(s);
    done(true, "");
  });
}

void CloudDatabaseHandler::DeleteDocument(const std::string& userId) {
  // Does not call takeDatabase, because this may run on the worker and that method writes service_
  // and database_ without a lock.
  if (!database_) {
    logWarning("account: the cloud record is not deleted: there is no document database");
    return;
  }
  database_->remove(usersCollection, userId, [](const DocumentResult& r) {
    if (!r.ok) logWarning("account: deleting the cloud record failed: ", r.error);
  });
}

void CloudDatabaseHandler::CheckIfGameProcessExist() {
  AccountAuth* auth = AuthenticationHandler::Instance().GetAuth();
  const std::shared_ptr<AccountUser> user = auth ? auth->currentUser() : nullptr;
  takeDatabase();
  if (!user || !database_) return;
  database_->get(usersCollection, user->userId(), nullptr);
}

}  // namespace leap
