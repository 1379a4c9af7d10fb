#pragma once
// The collectibles' common ground: a pickup reacts to the first collider on the "Player" layer that touches its
// trigger, once, runs its kind's effect and, if the kind is a scored item, tells the score through a class-wide
// event.
#include "engine/audio/AudioSource.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"

namespace leap {

class AbstractItem : public Component {
 public:
  using CollectActionScore = Event<>;
  // Raised for every scored pickup, in every scene; the score manager listens while it is enabled.
  static CollectActionScore OnCollectActionScore;

  bool collected = false;

  void OnTriggerEnter2D(Collider2D& other) override;

  // Whether this kind counts toward the score's "Items" line.
  virtual bool CollectCountAsScore() = 0;
  // The kind's effect; `other` is the hero's collider that touched it.
  virtual void OnTriggerWithPlayer(Collider2D& other) = 0;

 protected:
  // The pickup's sound at the hero, its burst where it was ("show_effects" 1 only).
  void PlayCollected(const AudioClipRef& sound, Collider2D& other, const Prefab& collectedEffect);
};

}  // namespace leap
