// The run report's "account" and "cloud" sections. They are taken at shutdown, once the account service has
// finished what the run asked of it, so a record written in the last frames is seen. Never a token.
#include <nlohmann/json.hpp>

#include "engine/app/App.hpp"
#include "engine/app/Report.hpp"
#include "engine/core/Services.hpp"
#include "engine/services/AccountService.hpp"
#include "game/core/CloudRecord.hpp"
#include "game/online/AuthenticationHandler.hpp"
#include "game/online/CloudDatabaseHandler.hpp"

namespace leap {
namespace {

using json = nlohmann::json;

const char* stateName(AuthenticationHandler::State s) {
  switch (s) {
    case AuthenticationHandler::State::NotStarted: return "not started";
    case AuthenticationHandler::State::Checking: return "checking";
    case AuthenticationHandler::State::Unavailable: return "unavailable";
    case AuthenticationHandler::State::Ready: return "ready";
  }
  return "?";
}

struct Snapshot {
  json account = json::object();
  json cloud = json::object();
};

Snapshot& snapshot() {
  static Snapshot s;
  return s;
}

void take() {
  Snapshot s;
  const std::shared_ptr<AccountService> service = AccountService::current();
  if (service) {
    // What the last frames queued (a sign-in, then the record it triggers on the main thread) is finished first.
    service->flush();
    MainThread::drain();
    service->flush();
  }
  std::shared_ptr<AccountUser> user;
  if (AuthenticationHandler::HasInstance()) {
    AuthenticationHandler& auth = AuthenticationHandler::Instance();
    user = auth.User();
    s.account = {{"state", stateName(auth.state())},
                 {"user_id", user ? json(user->userId()) : json(nullptr)},
                 {"anonymous", user ? user->isAnonymous() : false},
                 {"is_saved", auth.IsSaved()}};
  } else {
    s.account = {{"state", "not started"}, {"user_id", nullptr}, {"anonymous", false}, {"is_saved", false}};
  }
  s.cloud = {{"document", false}, {"fields", 0}, {"playstarts", nullptr}, {"reader_accepts", 0},
             {"reader_skips", json::array()}};
  if (service && user && service->available()) {
    const DocumentResult r = service->database().getNow(CloudDatabaseHandler::usersCollection, user->userId());
    if (r.ok && r.exists) {
      s.cloud["document"] = true;
      s.cloud["fields"] = r.data.size();
      if (auto it = r.data.find("playstarts"); it != r.data.end()) s.cloud["playstarts"] = *it;
      // What a takeover's load of this record would set, and which fields it would pass over.
      const CloudReadResult read = readCloudRecord(r.data, nullptr);
      s.cloud["reader_accepts"] = read.accepted;
      s.cloud["reader_skips"] = read.skipped;
    }
  }
  snapshot() = std::move(s);
}

[[maybe_unused]] const bool kInstalled = [] {
  App::addStartupHook([](World&, const AppOptions&) {
    snapshot() = Snapshot{};
    Report::addSection("account", [] { return snapshot().account; });
    Report::addSection("cloud", [] { return snapshot().cloud; });
  });
  App::addShutdownHook([](World&) {
    take();
    AccountService::setCurrent(nullptr);
  });
  return true;
}();

}  // namespace
}  // namespace leap
