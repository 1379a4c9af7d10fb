/*
 * Generates the contact sensor classes of an enemy kind, and their registration, from a few
 * macros. The classes supply the answers EnemySensor asks for: which enemy, how much damage, which
 * push and whether to respawn the hero. A header uses the class macros and a source file the
 * registration macro, which relies on class names ending in Bottom, Left and Right.
 */
#pragma once
// The three standard contact sensors of a patrolling kind (below, left, right), each holding its enemy under the
// kind's field name. Unset, the field takes the enemy up the tree.
#include "engine/core/GameObject.hpp"
#include "game/hazards/EnemySensor.hpp"

// Kind must derive from AbstractEnemy and have a damage field reachable from here. The field is
// read at each call, so a changed value counts at once, and a sensor without an enemy deals 0.
#define LEAP_KIND_SENSOR(Name, Kind, member, side, respawn)                                    \
  class Name : public EnemySensor {                                                           \
    LEAP_COMPONENT(Name)                                                                      \
   public:                                                                                    \
    Ref<Kind> member;                                                                          \
    void Awake() override {                                                                   \
      if (!member) member = Ref<Kind>(GetComponentInParent<Kind>());                            \
    }                                                                                         \
                                                                                              \
   protected:                                                                                 \
    AbstractEnemy* sensedEnemy() const override { return member.get(); }                       \
    float damageToHero() const override { return member ? member->damage : 0; }                 \
    Push push() const override { return Push::side; }                                         \
    bool respawnAtRespawnPoint() const override { return respawn; }                           \
  };

// For GhostEnemy this makes GhostEnemyBottom, GhostEnemyLeft and GhostEnemyRight, each returning
// the push its name ends in.
#define LEAP_KIND_SENSORS(Kind, member, respawn)                              \
  LEAP_KIND_SENSOR(Kind##Bottom, Kind, member, Bottom, respawn)               \
  LEAP_KIND_SENSOR(Kind##Left, Kind, member, Left, respawn)                   \
  LEAP_KIND_SENSOR(Kind##Right, Kind, member, Right, respawn)

#define LEAP_REGISTER_KIND_SENSORS(Kind, member)                              \
  LEAP_REGISTER(Kind##Bottom) { r.field(#member, &Kind##Bottom::member); }     \
  LEAP_REGISTER(Kind##Left) { r.field(#member, &Kind##Left::member); }         \
  LEAP_REGISTER(Kind##Right) { r.field(#member, &Kind##Right::member); }
