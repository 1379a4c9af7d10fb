/*
 * Turns the hero's entry into an enemy's trigger into one hit and one push. The derived sensor
 * names the enemy, damage and direction, while this base tracks which colliders are inside so that
 * a hero with several is hurt once.
 */
#include "game/hazards/EnemySensor.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider2D.hpp"
#include "game/hazards/AbstractEnemy.hpp"
#include "game/play/CharacterController2D.hpp"
#include "game/play/Player.hpp"

namespace leap {

bool EnemySensor::anotherInside(const Collider2D& other) {
  // A collider switched off or removed while inside may never report its exit.
  std::erase_if(inside_, [](const Ref<Collider2D>& c) { return !c || !c->simulatedNow(); });
  return std::any_of(inside_.begin(), inside_.end(), [&](const Ref<Collider2D>& c) {
    return c.get() != &other && &c->gameObject() == &other.gameObject();
  });
}

void EnemySensor::OnTriggerEnter2D(Collider2D& other) {
  AbstractEnemy* enemy = sensedEnemy();
  if (!enemy || enemy->dead || !other.CompareTag("Player")) return;
  const bool repeat = anotherInside(other);
  // Recorded before the repeat test returns. If A enters, then B, and A leaves and comes back, B
  // is still listed and A does no second harm; the hero must leave fully first.
  inside_.emplace_back(&other);
  if (repeat) return;
  GameObject& hero = other.gameObject();
  if (auto* player = hero.GetComponent<Player>()) player->DamagePlayer(damageToHero(), respawnAtRespawnPoint());
  if (auto* controller = hero.GetComponent<CharacterController2D>()) apply(push(), *controller);
}

void EnemySensor::OnTriggerExit2D(Collider2D& other) {
  auto it = std::find_if(inside_.begin(), inside_.end(), [&](const Ref<Collider2D>& c) { return c.get() == &other; });
  // Colliders that were never recorded, such as those met after the enemy's death, are not found
  // and change nothing.
  if (it != inside_.end()) inside_.erase(it);
}

void EnemySensor::apply(Push push, CharacterController2D& hero) {
  switch (push) {
    case Push::Top: hero.ApplyKnockbackToTop(); break;
    case Push::Bottom: hero.ApplyKnockbackToBottom(); break;
    case Push::Left: hero.ApplyKnockbackToLeft(); break;
    case Push::Right: hero.ApplyKnockbackToRight(); break;
  }
}

}  // namespace leap
