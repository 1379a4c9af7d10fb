// The account service's settings file (content/settings/account.json): checked, and on success used as a
// service's configuration.
// Seeds: content/settings/account.json
#include <cstdint>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/services/AccountService.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace leap;
  static const bool quiet = (Log::setLevel(LogLevel::Off), true);
  (void)quiet;
  AccountSettings settings;
  std::string error;
  if (!parseAccountSettings(std::string(reinterpret_cast<const char*>(data), size), settings, error)) return 0;
  AccountService::Config config;
  config.enabled = false;  // the options are what matter here, not a database
  config.busyTimeoutMs = settings.busyTimeoutMs;
  config.options = settings.app;
  AccountService service(config);
  service.createApp(service.defaultApp().options(), "secondary");
  return 0;
}
