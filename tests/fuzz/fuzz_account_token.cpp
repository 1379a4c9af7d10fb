// The saved sign-in (account.token in the data folder): read at the service's start against a real account
// database, then a sign-in that replaces it.
// Seeds: tests/fixtures/account/*.token
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/services/AccountService.hpp"

namespace {
// Holds the process's one temporary folder, where each input replaces account.token while
// account.db stays from run to run. A token is therefore read beside a database that earlier
// inputs have already used.
const std::filesystem::path& folder() {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "leapling-fuzz-token-XXXXXX").string();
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
  std::string token;
  // The result is ignored on purpose: the raw bytes are written below even when the parser refuses
  // them, so the service meets bad tokens too.
  parseAccountToken(std::string(reinterpret_cast<const char*>(data), size), token);
  {
    std::ofstream out(folder() / "account.token", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  AccountService::Config config;
  config.databasePath = (folder() / "account.db").string();
  config.dataDir = folder().string();
  AccountService service(config);
  std::promise<void> checked;
  service.checkDependencies([&](AccountStatus) { checked.set_value(); });
  checked.get_future().wait();
  // A token that restored a user skips this sign-in; otherwise a new anonymous one is made.
  if (!service.defaultApp().auth().currentUser()) {
    std::promise<void> signedIn;
    service.defaultApp().auth().signInAnonymously([&](const AccountResult&) { signedIn.set_value(); });
    // The callback holds a reference to the promise, so it must have run before this block ends.
    signedIn.get_future().wait();
  }
  return 0;
}
