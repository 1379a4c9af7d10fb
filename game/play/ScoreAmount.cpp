/*
 * Runs one score pop-up from Display to its own removal, with the Handle coroutine timing the
 * scaling and fading while the number counts down by itself.
 */
#include "game/play/ScoreAmount.hpp"

#include "engine/tween/Tween.hpp"
#include "engine/ui/Canvas.hpp"

namespace leap {

void ScoreAmount::Display(const std::string& scoreName, int score) {
  if (Text* t = scoreAddText.get()) t->text = scoreName;
  if (SlidingNumber* n = scoreAddNumber.get()) {
    // Init must come first: SetNumber starts its glide from the current number, here the score.
    n->Init(static_cast<float>(score));
    n->SetNumber(0);
  }
  StartCoroutine("Handle", Handle());
}

Routine ScoreAmount::Handle() {
  DOScale(transform(), Vec3{1.5f, 1.5f, 1.5f}, 0.25f).SetUpdate(true);
  co_await WaitForSecondsRealtime(0.25);
  if (CanvasGroup* group = GetComponent<CanvasGroup>()) DOFade(*group, 0, 2).SetUpdate(true);
  DOScale(transform(), Vec3{1, 1, 1}, 0.25f).SetUpdate(true);
  // As long as the fade, so the object outlasts it.
  co_await WaitForSecondsRealtime(2);
  Destroy(&gameObject());
}

LEAP_REGISTER(ScoreAmount) {
  r.field("scoreAddText", &ScoreAmount::scoreAddText);
  r.field("scoreAddNumber", &ScoreAmount::scoreAddNumber);
  r.method("Handle", &ScoreAmount::Handle);
}

}  // namespace leap
