/*
 * Handles the touch that collects a pickup: the trigger filters out everything but the first
 * contact on the "Player" layer, then runs the derived kind's effect and raises the shared score
 * event.
 */
#include "game/play/AbstractItem.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Layers.hpp"
#include "engine/core/Registry.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"

namespace leap {

AbstractItem::CollectActionScore AbstractItem::OnCollectActionScore;

namespace {
void describeAbstractItem(TypeBuilder<AbstractItem>& r) { r.field("collected", &AbstractItem::collected); }
[[maybe_unused]] const bool abstractItemRegistered =
    (registerType<AbstractItem>("AbstractItem", &describeAbstractItem), true);
}  // namespace

void AbstractItem::OnTriggerEnter2D(Collider2D& other) {
  // A negative index means there is no such layer; then nothing can collect the item.
  const int playerLayer = Layers::index("Player");
  if (collected || playerLayer < 0 || other.gameObject().layer() != playerLayer) return;
  // Set before the effect runs, so another contact during it cannot collect the item twice.
  collected = true;
  OnTriggerWithPlayer(other);
  if (CollectCountAsScore() && OnCollectActionScore.count() > 0) OnCollectActionScore.raise();
}

void AbstractItem::PlayCollected(const AudioClipRef& sound, Collider2D& other, const Prefab& collectedEffect) {
  if (sound) SoundManager::Instance().PlaySound(sound, other.transform(), AudioChannel::Effect, 0, false, 20);
  if (PlayerPrefsHandler::Instance().GetShowEffectsValue() == 1 && collectedEffect.valid())
    Instantiate(collectedEffect, transform().position(), collectedEffect.eulerAngles());
}

}  // namespace leap
