/*
 * Supplies the hero part of the run report as JSON. A world system records the hero's peak height
 * on physics steps, and heroReport reads that peak together with the current Player and
 * HealthManager, writing null for what is absent.
 */
#include "game/play/HeroReport.hpp"

#include <algorithm>

#include "engine/app/App.hpp"
#include "engine/core/GameObject.hpp"
#include "game/play/HealthManager.hpp"
#include "game/play/Player.hpp"

namespace leap {

// Follows the first Player listed. A new hero's maximum starts at its own y: after a peak of 7,
// one appearing at 2 starts from 2. With no hero listed, the last peak stays.
void HeroHeightProbe::physicsStep(float) {
  if (!World::hasCurrent()) return;
  const std::vector<Player*>& heroes = World::current().objectsOfType<Player>();
  if (heroes.empty()) return;
  Player* hero = heroes.front();
  const float y = hero->transform().position().y;
  if (hero_.get() != hero) {
    hero_ = Ref<Player>(hero);
    maxY_ = y;
    seen_ = true;
    return;
  }
  maxY_ = std::max(maxY_, y);
}

nlohmann::json heroReport(World& world) {
  nlohmann::json out = nlohmann::json::object();
  const Player* hero = world.findObjectOfType<Player>(true);
  const std::optional<Hero> dressed = hero ? hero->dressedAs() : std::nullopt;
  out["name"] = dressed ? nlohmann::json(std::string(name(*dressed))) : nlohmann::json(nullptr);
  const HeroHeightProbe* probe = world.findSystem<HeroHeightProbe>();
  const float* maxY = probe ? probe->maxY() : nullptr;
  out["max_y"] = maxY ? nlohmann::json(*maxY) : nlohmann::json(nullptr);
  const HealthManager* health = world.findObjectOfType<HealthManager>(true);
  out["health"] = health ? nlohmann::json(health->GetCurrentHealth()) : nlohmann::json(nullptr);
  return out;
}

namespace {
// The comma expression makes the hook registration part of a constant's initializer, so it needs
// no explicit call.
const bool installed = (App::addStartupHook([](World& w, const AppOptions&) { w.system<HeroHeightProbe>(); }), true);
}  // namespace

}  // namespace leap
