#pragma once
// The standard contact sensor: a trigger on a child of an enemy that hurts and pushes the hero's body when it
// enters. Which collider the hero meets decides stomp or hit: the head collider is the feet's, the sensors the
// body's. A kind's sensor class derives from EnemySensor, holds a reference to its enemy under the kind's field
// name and says which way it pushes.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Registry.hpp"

namespace leap {

class AbstractEnemy;
class CharacterController2D;
class Collider2D;

class EnemySensor : public Component {
 public:
  enum class Push { Top, Bottom, Left, Right };

  // Once per entry of the hero (its colliders count as one): nothing if the enemy is dead or the collider is not
  // tagged "Player"; else DamagePlayer(damage, respawn flag) on its Player and the push on its
  // CharacterController2D, each skipped alone when its component is missing. Frozen enemies hurt too.
  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerExit2D(Collider2D& other) override;

 protected:
  // The sensor's enemy; null when unset or gone.
  virtual AbstractEnemy* sensedEnemy() const = 0;
  // What a touch takes from the hero: the enemy's `damage`.
  virtual float damageToHero() const = 0;
  virtual Push push() const = 0;
  // The second argument of Player::DamagePlayer: true sends a dying hero back to a respawn point.
  virtual bool respawnAtRespawnPoint() const { return false; }

  static void apply(Push push, CharacterController2D& hero);

 private:
  // The hero's colliders inside this trigger now; an entry counts only when no other of that hero's is inside.
  std::vector<Ref<Collider2D>> inside_;
  bool anotherInside(const Collider2D& other);
};

}  // namespace leap
