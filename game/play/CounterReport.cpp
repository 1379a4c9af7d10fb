/*
 * Gathers a level's coin, diamond, star, score and kill figures from the managers found in the
 * world into one JSON object. The managers are only read, and a missing one leaves null in its own
 * entries.
 */
#include "game/play/CounterReport.hpp"

#include "engine/core/World.hpp"
#include "game/play/ScoreManager.hpp"

namespace leap {

nlohmann::json countersReport(const World& world) {
  const CoinsManager* coins = world.findObjectOfType<CoinsManager>(true);
  const DiamondsManager* diamonds = world.findObjectOfType<DiamondsManager>(true);
  const StarManager* stars = world.findObjectOfType<StarManager>(true);
  const ScoreManager* score = world.findObjectOfType<ScoreManager>(true);
  const EnemyKillManager* kills = world.findObjectOfType<EnemyKillManager>(true);
  // A kill manager alone is not enough for a report; with one of the other four present, all the
  // keys appear.
  if (!coins && !diamonds && !stars && !score) return nullptr;
  // Null means the manager is absent, while 0 means it counted nothing. Arguments are evaluated
  // before the call, so each use still needs its own null test around the member access.
  auto orNull = [](bool has, auto value) { return has ? nlohmann::json(value) : nlohmann::json(nullptr); };
  nlohmann::json out = nlohmann::json::object();
  out["coins"] = {{"at_start", orNull(coins, coins ? coins->coinsAtStart : 0)},
                  {"in_game", orNull(coins, coins ? coins->coinsCollectedInGame : 0)}};
  out["diamonds"] = {{"at_start", orNull(diamonds, diamonds ? diamonds->diamondsAtStart : 0)},
                     {"in_game", orNull(diamonds, diamonds ? diamonds->diamondsCollectedInGame : 0)}};
  out["stars"] = stars ? nlohmann::json(stars->listOfStarIds) : nlohmann::json(nullptr);
  out["items"] = orNull(score, score ? score->collectedItems : 0);
  out["boxes"] = orNull(score, score ? score->boxBrokenAmount : 0);
  out["kills"] = orNull(kills, kills ? kills->killsInGame : 0);
  if (score) {
    nlohmann::json lines = nlohmann::json::object();
    for (const ScoreLine& line : score->Lines()) lines[line.name] = line.value;
    out["lines"] = lines;
    out["total"] = score->LevelScore();
  } else {
    out["lines"] = nullptr;
    out["total"] = nullptr;
  }
  return out;
}

}  // namespace leap
