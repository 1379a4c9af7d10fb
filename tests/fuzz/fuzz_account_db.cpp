// The account database file: opened (damaged files moved aside), a saved sign-in restored, then a sign-in, the
// player's record written and read back, and the social service's profile, lists and boards read from it.
// Seeds: tests/fixtures/account/*.db
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Services.hpp"
#include "engine/services/AccountService.hpp"
#include "engine/services/SocialService.hpp"

namespace {
// Keeps one temporary folder for the whole process, made on first use, and has every input start
// in it from nothing but its own bytes. A service is opened over them, and the record and social
// calls follow only if the anonymous sign-in succeeds.
const std::filesystem::path& folder() {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "leapling-fuzz-accountdb-XXXXXX").string();
    if (!mkdtemp(pattern.data())) abort();
    return std::filesystem::path(pattern);
  }();
  return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace leap;
  static const bool quiet = (Log::setLevel(LogLevel::Off), true);
  (void)quiet;
  namespace fs = std::filesystem;
  // Emptying the whole folder, not just replacing account.db, keeps files left by an earlier input
  // from changing what this one does.
  for (const auto& e : fs::directory_iterator(folder())) fs::remove_all(e.path());
  {
    // The inner block closes the stream, so the bytes are on file before the service opens them.
    std::ofstream out(folder() / "account.db", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  AccountService::Config config;
  config.databasePath = (folder() / "account.db").string();
  config.dataDir = folder().string();
  AccountService service(config);
  std::promise<void> checked;
  service.checkDependencies([&](AccountStatus) { checked.set_value(); });
  // Nothing drains the main-thread queue during this wait, so the callback must arrive without it.
  checked.get_future().wait();
  std::promise<AccountResult> signedIn;
  service.defaultApp().auth().signInAnonymously([&](const AccountResult& r) { signedIn.set_value(r); });
  const AccountResult r = signedIn.get_future().get();
  if (r.ok) {
    service.database().set("users", r.user->userId(), {{"playstarts", 1}}, nullptr);
    service.database().getNow("users", r.user->userId());
    SocialService social(service, service.defaultApp().auth());
    social.profile(nullptr);
    social.friends(nullptr);
    social.addFriend("Player1", nullptr);
    social.postScore(levelBoard(0), 100, nullptr);
    social.board(levelBoard(0), 0, 5, false, nullptr);
    social.board(levelBoard(0), 0, 5, true, nullptr);
    social.friendsOnBoard(levelBoard(0), nullptr);
    service.flush();
  }
  // Also covers a failed sign-in, which skips the flush above. Draining comes last, while the
  // service still exists.
  service.flush();
  MainThread::drain();
  return 0;
}
