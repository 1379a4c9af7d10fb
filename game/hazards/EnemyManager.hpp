#pragma once
// The level's enemy registry: every living enemy registers at creation, and a freeze stops them all for a time
// counted down in whole seconds of game time.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Registry.hpp"

namespace leap {

class AbstractEnemy;

// The item bar's ice display as the registry drives it; the item bar implements it.
class IceItemDisplay {
 public:
  virtual ~IceItemDisplay() = default;
  // Shows the ice icon with `time` seconds of freeze left.
  virtual void ActivateIceItemDisplay(float time) = 0;
  virtual void DeActivateIceItemDisplay() = 0;
};

class EnemyManager : public Component {
  LEAP_COMPONENT(EnemyManager)
 public:
  // The item bar (a component that is an IceItemDisplay); unset or of another kind: no ice display.
  Ref<Component> activatedItemsDisplayManager;
  // Registered enemies in registration order; weak: an enemy removed without dying stays listed, never called.
  std::vector<Ref<AbstractEnemy>> listOfAllEnemies;
  float freezeDuration = 0;  // seconds of freeze still to run; may end at 0 or a negative fraction

  // Appends; may be called before this component's own wake-up.
  void registerEnemy(AbstractEnemy* abstractEnemy);
  // Removes the first entry for it, if any.
  void unregisterEnemy(AbstractEnemy* abstractEnemy);
  // Freezes every registered living enemy and adds `time` seconds to the freeze; one countdown covers it all.
  // Enemies registered later are not frozen.
  void FreezeAllEnemies(float time);
  // Ends the freeze at once: every registered living enemy white again, the ice display hidden.
  void UnFreezeAllEnemies();

  // Registered enemies whose objects still exist (the run report).
  int registeredAlive() const;
  bool freezeRunning() const { return IsRunning("UnFreezeAllEnemiesIfNoTimeRemaining"); }

 private:
  Routine UnFreezeAllEnemiesIfNoTimeRemaining();
  IceItemDisplay* iceDisplay() const;
};

}  // namespace leap
