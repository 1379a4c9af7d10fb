// The run report's "level" section, so scripted runs can check the clock, the way to the end, the pause state and
// a death's panels.
#include <nlohmann/json.hpp>

#include "engine/app/App.hpp"
#include "engine/app/Report.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/hazards/EnemyReport.hpp"
#include "game/hazards/HazardReport.hpp"
#include "game/hazards/Platforms.hpp"
#include "game/hazards/TrapReport.hpp"
#include "game/play/BoxReport.hpp"
#include "game/hazards/ShooterReport.hpp"
#include "game/play/CharacterController2D.hpp"
#include "game/play/CounterReport.hpp"
#include "game/play/EndManager.hpp"
#include "game/play/HeroReport.hpp"
#include "game/play/LevelManager.hpp"
#include "game/play/LevelProgress.hpp"
#include "game/play/LoseManager.hpp"
#include "game/play/PauseManager.hpp"
#include "game/play/Player.hpp"
#include "game/play/PowerUpReport.hpp"
#include "game/play/TimeManager.hpp"
#include "game/play/WeaponController.hpp"
#include "game/play/CoinsManager.hpp"
#include "game/play/StarManager.hpp"

namespace leap {
namespace {

// Builds the section afresh on each call from whatever the current world holds. Any of the parts
// may be missing, so each value has its own fallback. Outside a world or a level the whole section
// is null.
nlohmann::json levelSection() {
  if (!World::hasCurrent()) return nullptr;
  World& w = World::current();
  const TimeManager* clock = w.findObjectOfType<TimeManager>(true);
  const PauseManager* pause = w.findObjectOfType<PauseManager>(true);
  const LevelProgress* progress = w.findObjectOfType<LevelProgress>(true);
  // One of the three managers is enough to count as a level, so the code below cannot rely on the
  // clock or the pause manager being there. A LevelProgress alone does not count.
  if (!clock && !pause && !w.findObjectOfType<LevelManager>(true)) return nullptr;  // not in a level
  nlohmann::json out = nlohmann::json::object();
  // Null rather than 0 without a clock, so a script can tell a missing clock from one that has run
  // out. The flags "hurrying" and "paused" make no such difference: they are false when their
  // manager is missing.
  out["time_left"] = clock ? nlohmann::json(clock->GetTime()) : nlohmann::json(nullptr);
  out["clock_label"] = clock && clock->timeText ? nlohmann::json(clock->timeText->text) : nlohmann::json(nullptr);
  out["hurrying"] = clock && clock->hurrying();
  out["paused"] = pause && pause->gamePaused;
  out["time_scale"] = w.time().timeScale;
  out["hearts"] = PlayerPrefsHandler::Instance().GetHearts();
  out["counters"] = countersReport(w);
  out["enemies"] = enemiesReport(w);
  // Without an EndManager the key is left out altogether, not set to null; "lose" below works the
  // same way.
  if (const EndManager* end = w.findObjectOfType<EndManager>(true)) out["end"] = end->report();
  const WeaponController* weapon = w.findObjectOfType<WeaponController>(true);
  out["ammo"] = weapon ? nlohmann::json(weapon->ammo) : nlohmann::json(nullptr);
  const CoinsManager* coins = w.findObjectOfType<CoinsManager>(true);
  const StarManager* stars = w.findObjectOfType<StarManager>(true);
  out["coins_taken"] = coins ? nlohmann::json(coins->GetCoinsCollectedInGame()) : nlohmann::json(nullptr);
  out["stars_taken"] = stars ? nlohmann::json(stars->GetAmountOfCollectedStarsInGame()) : nlohmann::json(nullptr);
  if (const LoseManager* lose = w.findObjectOfType<LoseManager>(true)) out["lose"] = lose->report();
  // The share of the way to the end line, as the HUD bar shows it.
  out["progress"] = progress ? nlohmann::json(progress->CalculateProgress()) : nlohmann::json(nullptr);
  out["hazards"] = hazardsReport(w);
  out["traps"] = trapsReport(w);
  out["platforms"] = platformsReport(w);
  out["hero"] = heroReport(w);
  out["boxes"] = boxesReport(w);
  out["bullets"] = bulletsReport(w);
  out["bees"] = beesReport(w);
  // The hero's ground: its run speed against its base speed, and whether it slides (null without a hero).
  const CharacterController2D* hero = w.findObjectOfType<CharacterController2D>(true);
  // A missing hero and a base speed of 0 both give 0 here, and the test below keeps that 0 from
  // becoming a divisor. A RunSpeed of 20 against an oldRunSpeed of 40 reports 0.5.
  const float base = hero ? hero->oldRunSpeed : 0.0f;
  // These two keys are added to the object heroReport returned, so they must come after that
  // assignment, which would otherwise overwrite them.
  out["hero"]["run_speed_multiplier"] =
      hero ? nlohmann::json(base != 0 ? hero->RunSpeed / base : 0.0f) : nlohmann::json(nullptr);
  out["hero"]["icy"] = hero ? nlohmann::json(hero->icy) : nlohmann::json(nullptr);
  out["powerups"] = powerUpsReport(w);
  return out;
}

// The comma expression exists for its side effect: initialising this constant adds the startup
// hook, and the section itself is added only when the hook runs.
const bool installed = (App::addStartupHook([](World&, const AppOptions&) { Report::addSection("level", levelSection); }),
                        true);

}  // namespace
}  // namespace leap
