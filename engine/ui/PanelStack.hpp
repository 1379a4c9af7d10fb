#pragma once
// A stack of open panels, as the menu and the shop keep theirs: entries may have been hidden by their own buttons
// or destroyed since they were pushed.
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace leap {

// Drops the hidden or gone entries on top, hides and drops the top open panel, then drops hidden ones again.
inline void closeTopPanel(std::vector<Ref<GameObject>>& stack) {
  auto popHidden = [&stack] {
    while (!stack.empty() && (!stack.back() || !stack.back()->activeSelf())) stack.pop_back();
  };
  if (stack.empty()) return;
  popHidden();
  if (!stack.empty()) {
    Ref<GameObject> top = stack.back();
    stack.pop_back();
    if (GameObject* g = top.get()) g->SetActive(false);
  }
  popHidden();
}

}  // namespace leap
