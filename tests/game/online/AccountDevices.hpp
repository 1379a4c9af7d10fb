#pragma once
// Devices that run the game one after another, each over its own data folder, on one account database they
// share: the setting of the account, cloud-record and e-mail link tests.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/content/Paths.hpp"
#include "engine/core/Services.hpp"
#include "engine/core/World.hpp"
#include "engine/services/AccountService.hpp"
#include "game/core/AccountSeam.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/online/AuthenticationHandler.hpp"
#include "game/online/CloudDatabaseHandler.hpp"

namespace leap {

class AccountDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "leapling-account-devices-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    oldDataDir_ = Paths::dataDir();
    MainThread::drain();
  }
  void TearDown() override {
    endRun();
    Paths::setDataDir(oldDataDir_);
    MainThread::drain();
    std::filesystem::remove_all(root_);
  }

  // A run of the game on `device`: its data folder, the shared account file (or no service: a bare store).
  void openDevice(const std::string& device, bool enabled = true, bool withService = true) {
    std::filesystem::create_directories(root_ / device);
    Paths::setDataDir((root_ / device).string());
    PlayerPrefsHandler::setBackend(nullptr);
    if (withService) {
      AccountService::Config c;
      c.databasePath = (root_ / "account.db").string();
      c.dataDir = (root_ / device).string();
      c.enabled = enabled;
      c.options = {"key", "app", "project"};
      service_ = std::make_shared<AccountService>(c);
    }
    AccountService::setCurrent(service_);
    world_ = std::make_unique<World>();
  }
  void endRun() {
    world_.reset();
    AccountService::setCurrent(nullptr);
    if (service_) service_->flush();
    service_.reset();
    PlayerPrefsHandler::setBackend(nullptr);
    AccountSeam::setSignedInProbe(nullptr);
    MainThread::drain();
  }
  // The first scene as the game starts it: the store first (the start-up hook opens it), then both services.
  void bringUpServices() {
    PlayerPrefsHandler::Instance();
    world_->createObject("AuthenticationHandler")->AddComponent<AuthenticationHandler>();
    world_->createObject("CloudDatabaseHandler")->AddComponent<CloudDatabaseHandler>();
  }
  // Frames until the worker's and the main thread's work is done; `drains` rounds of both at the end.
  void settleFrames(int frames, int drains = 1) {
    for (int i = 0; i < frames; ++i) {
      if (service_) service_->flush();
      world_->frame(1.0f / 60);
    }
    for (int i = 0; i < drains; ++i) {
      if (service_) service_->flush();
      MainThread::drain();
    }
  }

  // One number from the shared account file, read from outside the service.
  int countInAccountFile(const std::string& sql) {
    if (service_) service_->flush();
    sqlite3* db = nullptr;
    int n = -1;
    if (sqlite3_open_v2((root_ / "account.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
  }

  std::filesystem::path root_;
  std::string oldDataDir_;
  std::shared_ptr<AccountService> service_;
  std::unique_ptr<World> world_;
};

}  // namespace leap
