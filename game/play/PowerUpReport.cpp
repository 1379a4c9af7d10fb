/*
 * Looks up each power-up's handler in the world and writes the running ones' remaining seconds
 * into one JSON object.
 */
#include "game/play/PowerUpReport.hpp"

#include "engine/core/World.hpp"
#include "game/hazards/EnemyManager.hpp"
#include "game/play/PowerUps.hpp"

namespace leap {

nlohmann::json powerUpsReport(World& w) {
  // Made an object up front: a default json value is null, not {}.
  nlohmann::json out = nlohmann::json::object();
  // The handler subtracts only after a full second, so 0.7 s into a 10 second shield this still
  // says 10.
  if (const auto* h = w.findObjectOfType<ItemShieldHandler>(true); h && h->running()) out["shield"] = h->duration;
  if (const auto* h = w.findObjectOfType<ItemSpeedHandler>(true); h && h->running()) out["speed"] = h->duration;
  if (const auto* h = w.findObjectOfType<ItemSuperHandler>(true); h && h->running()) out["super"] = h->duration;
  if (const auto* h = w.findObjectOfType<ItemFeatherHandler>(true); h && h->running()) out["feather"] = h->duration;
  if (const auto* h = w.findObjectOfType<ItemGrabberMagnet>(true); h && h->running()) out["magnet"] = h->duration;
  if (const auto* e = w.findObjectOfType<EnemyManager>(true); e && e->freezeRunning()) out["freeze"] = e->freezeDuration;
  return out;
}

}  // namespace leap
