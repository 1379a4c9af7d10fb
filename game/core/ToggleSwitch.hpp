#pragma once
// An animated on/off switch bound to one saved setting: a press (the pointer going down on it) flips it, the knob
// slides and tints, the On and Off captions cross-fade, the click sounds and the new state is saved at once.
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/UiEvent.hpp"
#include "engine/ui/Widgets.hpp"

namespace leap {

class Image;
class RectTransform;
class Text;

// The setting a switch is bound to: "notifications" or "show_effects".
enum class ToggleSetting { Notification = 0, ShowEffects = 1 };

class ToggleSwitch : public Component, public PointerHandler {
  LEAP_COMPONENT(ToggleSwitch)
 public:
  bool _isOn = false;
  Ref<Image> backgroundImage;
  Ref<RectTransform> toggleIndicator;  // the sliding knob
  Ref<Text> onText, offText;
  float tweenTime = 0.25f;
  Color textOnColor{1, 1, 1, 1};
  Color toggleOnColor{0.13f, 0.77f, 0.37f, 1};
  ToggleSetting toggleSetting = ToggleSetting::Notification;
  float offX = 0, onX = 0;
  // Raised with the new state after every flip.
  UiEvent<bool> valueChanged;

  bool isOn() const { return _isOn; }
  // Settles on the saved state through an ordinary flip: it animates there, clicks, raises valueChanged and
  // saves the (unchanged) value again.
  void Start() override;
  // Nothing when value is the state; else flips to it.
  void Toggle(bool value);
  void onPointerDown(const PointerData&) override { Toggle(!_isOn); }

  // The opposite of the saved state (true while the setting is not 1).
  bool GetIsOnValueByToggleSetting() const;
  void SetPlayerPrefsValueByToggleSetting(bool value);

 private:
  void ToggleText(bool value);
  void MoveIndicator(bool value);
};

}  // namespace leap
