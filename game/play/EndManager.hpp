#pragma once
// The won level: the hero touches the trophy and, in one pass, the attempt's stars, coins and diamonds are saved,
// the entry heart comes back, a first completion earns a lootbox and the completion flag, the clock stops; the hero
// vanishes half a second later and the end panel opens a second later with the score count-up. The panel offers
// the attempt's coins doubled for a video, once.
#include <array>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Widgets.hpp"

namespace leap {

class Animator;
class BoxCollider2D;
class CoinsManager;
class DiamondsManager;
class EnemyKillManager;
class HealthManager;
class LevelInformation;
class LevelManager;
class LoseManager;
class ScoreManager;
class StarManager;
class Text;

class EndManager : public Component {
  LEAP_COMPONENT(EndManager)
 public:
  static constexpr const char* kCoinsX2Place = "level_end_coins_x2";

  // The trophy is placed by the map, so the frame's parts it cannot reference are found when unset: the level
  // manager's objects, the hero tagged "Player", and the end panel's parts under the frame's "LevelEnd".
  Ref<LevelManager> levelManager;
  Ref<HealthManager> healthManager;
  Ref<GameObject> levelCompletePanel;
  Ref<ScoreManager> scoreManager;
  Ref<LevelInformation> levelInformation;
  Prefab confettiEffectPrefab;
  AudioClipRef endSound;
  AudioClipRef confettiEffectSound;
  std::vector<Ref<GameObject>> starsCollected;  // the panel's star images by star number
  Ref<Button> coinsX2Button;
  AudioClipRef coinsX2RewardedSound;
  Ref<GameObject> firstTimeAllStarsCollectedPanel;
  Ref<Text> coinsCollectedInTheGameText;
  Ref<Text> diamondsCollectedInTheGameText;
  Ref<Text> killedEnemiesInTheGameText;
  Ref<GameObject> lootboxPanel;
  Ref<GameObject> bronzeLootbox;
  Ref<GameObject> silverLootbox;
  Ref<GameObject> goldLootbox;
  Ref<GameObject> platinLootbox;
  Ref<GameObject> diamondLootbox;
  Ref<GameObject> desappearEffect;
  Ref<GameObject> player;
  Ref<LoseManager> loseManager;  // none: the level's; a death being handled keeps the end from being taken
  // Taken from this object and the level manager's.
  Ref<Animator> animator;
  Ref<BoxCollider2D> boxCollider2D;
  Ref<CoinsManager> coinsManager;
  Ref<DiamondsManager> diamondsManager;
  Ref<EnemyKillManager> enemyKillManager;
  Ref<StarManager> starManager;

  bool endReached = false;
  int32_t lootboxGranted = -1;  // the first completion's tier, -1 when none was granted

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter2D(Collider2D& other) override;

  void EndReached();
  void LoadStarsCollected();
  void ActivateCoinsX2ButtonIfAdAvaliable();
  void OnCoinsx2Button();
  void OnCompleteVideo(bool completed, const std::string& advertiser);
  void HandleX2Coins();
  Routine DesappearPlayer();
  Routine ShowLevelEndPanel();

  // The first completion's lootbox tier for the level's 1-based number in its world: 10s diamond (4), 8s
  // platinum (3), 5s gold (2), 3s silver (1), the rest bronze (0).
  static int32_t lootboxTierFor(int32_t levelNumber);

  // The run report's view: whether the end was reached, the panel is up, the tier granted, the x2 button is up.
  nlohmann::json report() const;

 private:
  void findLevelParts();
  void showLootboxPicture(int32_t tier);
  void hideX2Button();
  void playSound(const AudioClipRef& clip, const char* what);
  bool x2Listening_ = false;
};

}  // namespace leap
