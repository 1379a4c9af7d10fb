#pragma once
// The friends box of the level map's ready and lock panels: which friends reached the chosen level. The map
// writes the level and itself here; the box asks the social service for the friends with a score on that level's
// board whenever the level changes or the box is shown again, one row each, best first.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace leap {

class LevelSelectionManager;
struct SocialResult;

class FriendAtThisLevelHandler : public Component {
  LEAP_COMPONENT(FriendAtThisLevelHandler)
 public:
  int levelNr = 0;  // the map's level number, from 0
  Ref<LevelSelectionManager> levelSelectionManager;
  Ref<GameObject> instantiateParent;
  Ref<GameObject> rowTemplate;  // one FriendAtThisLevelItem

  void OnEnable() override;
  void Update() override;
  // The names the box shows (the run report's).
  nlohmann::json Names() const;
  // The service's answer (public for tests).
  void Receive(const SocialResult& r);

 private:
  void Load();
  int shownLevel_ = -1;
  int asked_ = 0;
  std::vector<Ref<GameObject>> rows_;
  std::vector<std::string> names_;
};

}  // namespace leap
