#include "game/play/BeginnerModeManager.hpp"

#include "game/play/PlaySeams.hpp"

namespace leap {

void BeginnerModeManager::OnInitialize() {
  diedCounter = 0;
  // The death count belongs to the attempt, which outlives the level's scene: the service's own object (not its
  // root) stays across loads whatever its DoNotDestroyOnLoad says. Already kept with its root: nothing to move.
  World& w = World::current();
  if (gameObject().scene() != &w.keptScene()) w.dontDestroyOnLoad(gameObject());
  // The hero's damage rule asks through the seam, so it never needs the service to exist.
  PlaySeams::beginnerModeDamage = &BeginnerModeManager::currentDamage;
}

void BeginnerModeManager::OnDestroy() {
  if (initialized()) PlaySeams::beginnerModeDamage = nullptr;  // duplicates never initialise
}

Text* BeginnerModeManager::findLabel() {
  GameObject* tagged = GameObject::FindWithTag(kLabelTag);
  if (!tagged) return nullptr;
  if (Text* t = tagged->GetComponent<Text>()) return t;
  return tagged->GetComponentInChildren<Text>(true);
}

void BeginnerModeManager::IncrementDiedCounter() {
  ++diedCounter;
  if (diedCounter < amountOfDeathsForBeginnerMode) return;
  beginnerModeActivated = true;
  if (Text* t = findLabel()) {
    beginnerModeText = Ref<Text>(t);
    t->setEnabled(true);
  }
}

void BeginnerModeManager::ResetDiedCounter() {
  beginnerModeActivated = false;
  diedCounter = 0;
  if (!beginnerModeText)
    if (Text* t = findLabel()) beginnerModeText = Ref<Text>(t);
  if (Text* t = beginnerModeText.get()) t->setEnabled(false);
}

std::optional<float> BeginnerModeManager::currentDamage() {
  if (!HasInstance()) return std::nullopt;
  BeginnerModeManager& m = Instance();
  if (!m.beginnerModeActivated) return std::nullopt;
  return m.newDamageValue;
}

LEAP_REGISTER(BeginnerModeManager) {
  BeginnerModeManager::registerBaseFields(r);
  r.field("amountOfDeathsForBeginnerMode", &BeginnerModeManager::amountOfDeathsForBeginnerMode);
  r.field("newDamageValue", &BeginnerModeManager::newDamageValue);
  r.field("diedCounter", &BeginnerModeManager::diedCounter);
  r.field("beginnerModeActivated", &BeginnerModeManager::beginnerModeActivated);
  r.field("beginnerModeText", &BeginnerModeManager::beginnerModeText);
  r.method("IncrementDiedCounter", &BeginnerModeManager::IncrementDiedCounter);
  r.method("ResetDiedCounter", &BeginnerModeManager::ResetDiedCounter);
}

}  // namespace leap
