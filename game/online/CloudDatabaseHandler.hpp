#pragma once
// The long-lived service that moves the cloud record between the saved-data store and the account's document
// database: every account's record is the document "users" / its user id.
#include <memory>

#include "engine/services/AccountService.hpp"
#include "game/core/SingletonBehaviour.hpp"

namespace leap {

class CloudDatabaseHandler : public SingletonBehaviour<CloudDatabaseHandler> {
  LEAP_COMPONENT(CloudDatabaseHandler)
 public:
  // The collection that holds one record per account.
  static constexpr const char* usersCollection = "users";

  // The document database; null until the service's first frame, and when there is no account service.
  DocumentDatabase* Database() const { return database_; }
  // Replaces the document of the primary instance's current user with data (no merge) and returns at once; a
  // failed write is logged. Writes nothing when there is no primary instance, no user on it, or no database.
  // Main thread.
  void Save(AccountDocument data);

 protected:
  void OnInitialize() override {}
  void Start() override;

 private:
  std::shared_ptr<AccountService> service_;
  DocumentDatabase* database_ = nullptr;
};

}  // namespace leap
