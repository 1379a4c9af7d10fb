#pragma once
// The long-lived service that moves the cloud record between the saved-data store and the account's document
// database: every account's record is the document "users" / its user id.
#include <functional>
#include <memory>
#include <string>

#include "engine/services/AccountService.hpp"
#include "game/core/CloudRecord.hpp"
#include "game/core/SingletonBehaviour.hpp"

namespace leap {

// A user's record as read from the document database.
struct CloudSnapshot {
  bool ok = false;      // false: the read failed (error says why); nothing may be applied
  std::string error;
  bool exists = false;  // false: the user has no record
  AccountDocument data;
};

class CloudDatabaseHandler : public SingletonBehaviour<CloudDatabaseHandler> {
  LEAP_COMPONENT(CloudDatabaseHandler)
 public:
  // The collection that holds one record per account.
  static constexpr const char* usersCollection = "users";
  using SnapshotDone = std::function<void(const CloudSnapshot&)>;
  // ok false: the load failed with error.
  using LoadDone = std::function<void(bool ok, const std::string& error)>;

  // The document database; null until the service's first frame (or a first call before it), and when there is
  // no account service.
  DocumentDatabase* Database() const { return database_; }
  // Replaces the document of the primary instance's current user with data (no merge) and returns at once; a
  // failed write is logged. Writes nothing when there is no primary instance, no user on it, or no database.
  // Main thread.
  void Save(AccountDocument data);

  // Reads user's record into the saved-data store: ReadSnapshot, then ApplySnapshot. done(true) at once for no
  // user; done(true) with the store untouched when the user has no record; done(false, why) with nothing applied
  // when the read fails. Main thread; done runs on it.
  void Load(std::shared_ptr<AccountUser> user, LoadDone done);
  // Reads user's record as that user: through the database of the app instance the user is signed in on, so only
  // its owner may read it. A user signed in nowhere gets a failed snapshot. done runs on the main thread, once.
  // Main thread.
  void ReadSnapshot(const std::shared_ptr<AccountUser>& user, SnapshotDone done);
  // Sets the snapshot's fields through the store (a failed snapshot applies nothing and answers false; a missing
  // record answers true and changes nothing). Main thread.
  static bool ApplySnapshot(const CloudSnapshot& snapshot, CloudReadResult* result = nullptr);
  // Asks for the deletion of "users" / userId and returns at once; a failure is logged. Any thread, the account
  // worker included: it uses the database taken on the main thread, so take the handler there, never Instance()
  // on the worker.
  void DeleteDocument(const std::string& userId);
  // Reads the current user's record and drops it; nothing calls it.
  void CheckIfGameProcessExist();

 protected:
  void OnInitialize() override {}
  void Start() override;

 private:
  // Takes the default database; main thread.
  void takeDatabase();

  std::shared_ptr<AccountService> service_;
  DocumentDatabase* database_ = nullptr;
};

}  // namespace leap
