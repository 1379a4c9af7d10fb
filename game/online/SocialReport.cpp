// The player's social state for the run: once the player is signed in, the profile and friends lists are asked
// for once (stamping the last sign-in), and the run report's "social" section shows them with what the level
// panel's leaderboard and friends box show.
#include <atomic>
#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/app/App.hpp"
#include "engine/app/Report.hpp"
#include "engine/core/World.hpp"
#include "engine/services/AccountService.hpp"
#include "engine/ui/Layout.hpp"
#include "game/online/FriendAtThisLevelHandler.hpp"
#include "game/online/LeaderboardHandler.hpp"
#include "game/online/Social.hpp"

namespace leap {
namespace {

using json = nlohmann::json;

// Asks once per run, as soon as someone is signed in: a run that starts in a level has no sign-in service, so
// the account file is opened here too (a second check answers the first one's status).
class SocialPresence : public System {
 public:
  void lateUpdate() override {
    if (asked_ || *unavailable_) return;
    const std::shared_ptr<AccountService> account = AccountService::current();
    if (!account) return;
    if (!checked_) {
      checked_ = true;
      account->checkDependencies(
          [flag = unavailable_](AccountStatus s) { *flag = s != AccountStatus::Available; });
    }
    if (!account->available() || !account->defaultApp().auth().currentUser()) return;
    SocialService* s = Social::service();
    if (!s) return;
    asked_ = true;
    s->profile([](const SocialResult& r) { Social::remember(r); });
    s->friends([](const SocialResult& r) {
      if (!r.ok) return;
      Social::Known& k = Social::known();
      k.haveLists = true;
      k.friends = r.friends;
      k.incoming = r.incoming;
      k.sent = r.sent;
    });
  }

 private:
  bool checked_ = false;
  bool asked_ = false;
  // Set on the account worker: without the service there is nothing to ask for this run.
  std::shared_ptr<std::atomic<bool>> unavailable_ = std::make_shared<std::atomic<bool>>(false);
};

json players(const std::vector<SocialPlayer>& list) {
  json out = json::array();
  for (const SocialPlayer& p : list) out.push_back(p.displayName);
  return out;
}

// The shown one of the kind: the first active in the scene.
template <typename T>
T* shown() {
  for (T* c : World::current().findObjectsOfType<T>())
    if (c->gameObject().activeInHierarchy()) return c;
  return nullptr;
}

// How far down the scroll view holding these rows is scrolled: 0 at the top, 1 at the foot; null without one.
json scrollOf(const GameObject* rows) {
  const RectTransform* content = rows ? rows->GetComponent<RectTransform>() : nullptr;
  if (!content) return nullptr;
  for (const Transform* t = &rows->transform(); t; t = t->parent())
    if (ScrollRect* view = t->gameObject().GetComponent<ScrollRect>(); view && view->content.get() == content)
      return std::round((1.0f - view->normalizedPosition().y) * 1000.0f) / 1000.0f;
  return nullptr;
}

// One list of the friends panel: its rows shown and how far down it is scrolled.
json panelList(const Ref<GameObject>& parent) {
  GameObject* p = parent.get();
  if (!p) return nullptr;
  int rows = 0;
  for (Transform* t : p->transform().children())
    if (t->gameObject().activeSelf() && !t->gameObject().destroyed()) ++rows;
  return {{"rows", rows}, {"scroll", scrollOf(p)}};
}

json section() {
  const Social::Known& k = Social::known();
  json out = {{"name", k.haveSelf ? json(k.self.displayName) : json(nullptr)},
              {"user_id", k.haveSelf ? json(k.self.userId) : json(nullptr)},
              {"friends", players(k.friends)},
              {"incoming", players(k.incoming)},
              {"sent", players(k.sent)},
              {"error", k.lastError},
              {"board", nullptr},
              {"friends_at_level", nullptr},
              {"friends_at_level_scroll", nullptr},
              {"friends_panel", nullptr}};
  if (LeaderboardHandler* board = shown<LeaderboardHandler>()) out["board"] = board->Describe();
  if (FriendAtThisLevelHandler* box = shown<FriendAtThisLevelHandler>()) {
    out["friends_at_level"] = box->Names();
    out["friends_at_level_scroll"] = scrollOf(box->instantiateParent.get());
  }
  if (FriendHandler* panel = shown<FriendHandler>())
    out["friends_panel"] = {{"requests", panelList(panel->friendRequestsInstantiateParent)},
                            {"friends", panelList(panel->friendInstantiateParent)},
                            {"sent", panelList(panel->friendSentInstantiateParent)}};
  return out;
}

[[maybe_unused]] const bool kInstalled = [] {
  App::addStartupHook([](World& w, const AppOptions&) {
    Social::known() = Social::Known{};
    w.system<SocialPresence>();
    Report::addSection("social", section);
  });
  return true;
}();

}  // namespace
}  // namespace leap
