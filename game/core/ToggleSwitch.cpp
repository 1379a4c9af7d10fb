/*
 * Keeps a two-state switch in step with a setting saved as 0 or 1. Start measures the knob's two
 * end positions, then start-up and presses alike go through Toggle, which updates the state,
 * starts the tweens, plays the click, notifies listeners and saves. The end positions must be
 * known before the first Toggle, because MoveIndicator slides to them.
 */
#include "game/core/ToggleSwitch.hpp"

#include "engine/tween/Tween.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"

namespace leap {

void ToggleSwitch::Start() {
  RectTransform* knob = toggleIndicator.get();
  RectTransform* back = backgroundImage ? backgroundImage->GetComponent<RectTransform>() : nullptr;
  if (knob) {
    // With the knob at x 10 and 40 wide on a background 100 wide, offX is 12 and onX is 54.8.
    offX = knob->anchoredPosition.x + 0.05f * knob->sizeDelta.x;
    if (back) onX = back->sizeDelta.x - 1.13f * knob->sizeDelta.x;
  }
  // Starting from the opposite state gets past Toggle's equality check: a saved 1 gives false
  // here, and Toggle(true) then shows on.
  _isOn = GetIsOnValueByToggleSetting();
  Toggle(!_isOn);
}

bool ToggleSwitch::GetIsOnValueByToggleSetting() const {
  PlayerPrefsHandler& p = PlayerPrefsHandler::Instance();
  const int saved = toggleSetting == ToggleSetting::ShowEffects ? p.GetShowEffectsValue() : p.GetNotifications();
  return saved != 1;
}

void ToggleSwitch::SetPlayerPrefsValueByToggleSetting(bool value) {
  PlayerPrefsHandler& p = PlayerPrefsHandler::Instance();
  if (toggleSetting == ToggleSetting::ShowEffects) p.SetShowEffectsValue(value ? 1 : 0);
  else p.SetNotifications(value ? 1 : 0);
}

void ToggleSwitch::Toggle(bool value) {
  if (value == _isOn) return;
  _isOn = value;
  ToggleText(value);
  MoveIndicator(value);
  SoundManager::Instance().PlayButtonSound();
  // Listeners run before the save, so after a press one that reads the setting still gets the old
  // value.
  valueChanged.Invoke(value);
  SetPlayerPrefsValueByToggleSetting(value);
}

void ToggleSwitch::ToggleText(bool value) {
  const Color clear{0, 0, 0, 0};
  // SetUpdate(true) runs the fade on real time, so it still plays while the game is frozen.
  if (Text* t = onText.get()) DOColor(*t, value ? textOnColor : clear, tweenTime).SetUpdate(true);
  if (Text* t = offText.get()) DOColor(*t, value ? clear : textOnColor, tweenTime).SetUpdate(true);
}

void ToggleSwitch::MoveIndicator(bool value) {
  RectTransform* knob = toggleIndicator.get();
  if (!knob) return;
  if (Graphic* g = knob->GetComponent<Graphic>())
    DOColor(*g, value ? toggleOnColor : Color{1, 1, 1, 1}, tweenTime).SetUpdate(true);
  DOAnchorPos(*knob, Vec2{value ? onX : offX, knob->anchoredPosition.y}, tweenTime).SetUpdate(true);
}

LEAP_REGISTER(ToggleSwitch) {
  using T = ToggleSwitch;
  r.field("_isOn", &T::_isOn);
  r.field("backgroundImage", &T::backgroundImage);
  r.field("toggleIndicator", &T::toggleIndicator);
  r.field("onText", &T::onText);
  r.field("offText", &T::offText);
  r.field("tweenTime", &T::tweenTime);
  r.field("textOnColor", &T::textOnColor);
  r.field("toggleOnColor", &T::toggleOnColor);
  r.field("toggleSetting", &T::toggleSetting);
  r.field("offX", &T::offX);
  r.field("onX", &T::onX);
  r.fieldAt<std::vector<MethodBinding>>("valueChanged", [](T& t) -> std::vector<MethodBinding>& {
    return t.valueChanged.bindings;
  });
}

}  // namespace leap
