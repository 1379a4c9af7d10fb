#pragma once
// Optional decoration in any scene: on its first frame, while "show_effects" is 1, every listed object is made
// active; with effects off they stay as the content placed them.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace leap {

class ShowEffectsHandler : public Component {
  LEAP_COMPONENT(ShowEffectsHandler)
 public:
  std::vector<Ref<GameObject>> effects;
  void Start() override;
};

}  // namespace leap
