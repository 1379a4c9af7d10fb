#pragma once
// The level's three stars in one attempt: each pickup shows its HUD slot, plays its sound and counts for the
// score; the level end saves the new ones, and the attempt that saves the last missing star wins a diamond.
#include <cstdint>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/core/World.hpp"
#include "game/play/DiamondsManager.hpp"
#include "game/play/LevelInformation.hpp"

namespace leap {

class StarManager : public Component {
  LEAP_COMPONENT(StarManager)
 public:
  static constexpr int kStarsPerLevel = 3;  // star numbers 0, 1, 2

  std::vector<Ref<GameObject>> starsInUI;  // HUD star images by star number, inactive until collected
  AudioClipRef collectedSound;
  Ref<LevelInformation> levelInformation;  // world and level of the saved star keys
  Prefab collectedEffectPrefab;            // the burst where the star was
  Ref<DiamondsManager> diamondsManager;    // its own object's, taken at creation
  std::vector<int32_t> listOfStarIds;      // this attempt's pickups in order, repeats kept
  int32_t amountOfCollectedStarsInGame = 0;
  bool firstTimeAllStarsCollected = false;

  void Awake() override;

  // A star picked up: counted, the burst (with effects on), the sound at transformForSound, its HUD slot. A star
  // number outside 0..2, or fewer than three HUD slots, is a content error: logged, the pickup ignored.
  void StarCollected(int starId, Transform& transformForSound, Transform& locationOfStar);
  // Saves the attempt's stars not saved before; if that completes the level's set, one diamond for the attempt
  // and firstTimeAllStarsCollected. The level end calls it first.
  void SaveStars();

  bool IsFirstTimeAllStarsCollected() const { return firstTimeAllStarsCollected; }
  int32_t GetAmountOfCollectedStarsInGame() const { return amountOfCollectedStarsInGame; }
};

}  // namespace leap
