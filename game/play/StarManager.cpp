/*
 * Pickups come in through StarCollected, which lists their numbers in memory and gives the
 * feedback on screen and in sound. SaveStars later turns that list into saved flags under the
 * level's world and level numbers, and hands out the diamond when the last flag falls into place.
 * An attempt that ends without SaveStars therefore saves no star.
 */
#include "game/play/StarManager.hpp"

#include "engine/core/Log.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"

namespace leap {

// A DiamondsManager on the same object replaces a wired one; without it the wired reference stays.
void StarManager::Awake() {
  if (DiamondsManager* own = GetComponent<DiamondsManager>()) diamondsManager = own;
}

void StarManager::StarCollected(int starId, Transform& transformForSound, Transform& locationOfStar) {
  // Checked first: a wrong number would light no slot, or save a flag that belongs to another level's star.
  if (starId < 0 || starId >= kStarsPerLevel || static_cast<int>(starsInUI.size()) < kStarsPerLevel) {
    logError("content error: StarManager on '", gameObject().name(), "': star number ", starId, " with ",
             starsInUI.size(), " HUD slots; stars are numbered 0 to 2 over three slots, so the pickup is ignored");
    return;
  }
  ++amountOfCollectedStarsInGame;
  if (PlayerPrefsHandler::Instance().GetShowEffectsValue() == 1 && collectedEffectPrefab.valid())
    Instantiate(collectedEffectPrefab, locationOfStar.position(), collectedEffectPrefab.eulerAngles());
  if (collectedSound)
    SoundManager::Instance().PlaySound(collectedSound, transformForSound, AudioChannel::Effect, 0, false, 20);
  listOfStarIds.push_back(starId);
  if (GameObject* slot = starsInUI[static_cast<size_t>(starId)].get()) slot->SetActive(true);
}

void StarManager::SaveStars() {
  const LevelInformation* info = levelInformation.get();
  if (!info) {
    logError("content error: StarManager on '", gameObject().name(), "': no levelInformation; stars not saved");
    return;
  }
  const int world = info->GetWorldNr(), level = info->GetLevelNr();
  PlayerPrefsHandler& store = PlayerPrefsHandler::Instance();
  bool anyNew = false;
  for (const int32_t id : listOfStarIds) {
    // Each flag is read just before it is written, so a star listed twice is saved once: with star
    // 0 saved earlier and pickups 2, 1, 2, the second 2 is skipped.
    if (store.HasPlayerStar(world, level, id) != 0) continue;
    anyNew = true;
    store.SetPlayerStar(world, level, id, 1);
  }
  // Without this, replaying a level whose three stars are already saved would win another diamond;
  // a second call in the same attempt also ends here.
  if (!anyNew) return;
  for (int id = 0; id < kStarsPerLevel; ++id)
    if (store.HasPlayerStar(world, level, id) == 0) return;
  if (DiamondsManager* d = diamondsManager.get()) d->DiamondCollected();
  firstTimeAllStarsCollected = true;
}

LEAP_REGISTER(StarManager) {
  r.field("starsInUI", &StarManager::starsInUI);
  r.field("collectedSound", &StarManager::collectedSound);
  r.field("levelInformation", &StarManager::levelInformation);
  r.field("collectedEffectPrefab", &StarManager::collectedEffectPrefab);
  r.field("diamondsManager", &StarManager::diamondsManager);
  r.field("listOfStarIds", &StarManager::listOfStarIds);
  r.field("amountOfCollectedStarsInGame", &StarManager::amountOfCollectedStarsInGame);
  r.field("firstTimeAllStarsCollected", &StarManager::firstTimeAllStarsCollected);
  r.method("SaveStars", &StarManager::SaveStars);
}

}  // namespace leap
