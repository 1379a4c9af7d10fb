#pragma once
// Interactive widgets: buttons, toggles, sliders and text fields, and the pointer-handler interface.
#include <string>

#include "engine/ui/Text.hpp"
#include "engine/ui/UiEvent.hpp"

namespace leap {

// What a pointer callback gets: positions in screen pixels.
struct PointerData {
  Vec2 position;
  Vec2 pressPosition;
  Vec2 delta;  // since the last drag callback
  Vec2 wheel{};  // onScroll: wheel steps, x to the right, y away from the player
};

// Implemented by components that take pointer events; the event system calls the nearest one above the hit.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  // False while it ignores presses and clicks (a disabled button still blocks what lies beneath).
  virtual bool acceptsPointer() const { return true; }
  virtual void onPointerDown(const PointerData&) {}
  virtual void onPointerUp(const PointerData&) {}
  virtual void onPointerClick(const PointerData&) {}
  // True for components that drag (sliders, scroll views).
  virtual bool wantsDrag() const { return false; }
  virtual void onBeginDrag(const PointerData&) {}
  virtual void onDrag(const PointerData&) {}
  virtual void onEndDrag(const PointerData&) {}
  // True for components the mouse wheel moves (scroll views, the level map); the nearest one above the pointer
  // gets the turn.
  virtual bool wantsScroll() const { return false; }
  virtual void onScroll(const PointerData&) {}
  // Focus moved away (text fields end their edit).
  virtual void onDeselect() {}
};

// The shared part of widgets: interactable, and tinting of the target graphic by state.
class Selectable : public Component, public PointerHandler {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  void Awake() override;
  void Update() override;
  // Interactable and not switched off by a canvas group above.
  bool isInteractable() const;
  bool pressed() const { return pressed_; }
  bool acceptsPointer() const override { return isInteractable(); }
  void onPointerDown(const PointerData&) override { pressed_ = true; }
  void onPointerUp(const PointerData&) override { pressed_ = false; }

 protected:
  void applyTint();
  bool pressed_ = false;
};

class Button : public Selectable {
  LEAP_COMPONENT(Button)
 public:
  UiEvent<> onClick;
  void onPointerClick(const PointerData&) override;
  // Presses the button from code (tests, keyboard); nothing happens when it is not interactable.
  void click();
};

class Toggle : public Selectable {
  LEAP_COMPONENT(Toggle)
 public:
  bool isOn = true;
  Ref<Graphic> graphic;  // shown while on
  UiEvent<bool> onValueChanged;

  void Start() override { refresh(); }
  // Sets the state; listeners hear it only when it changes.
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);
  void onPointerClick(const PointerData&) override;

 private:
  void refresh();
};

class Slider : public Selectable {
  LEAP_COMPONENT(Slider)
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  Ref<RectTransform> fillRect;    // stretched from the start to the value
  Ref<RectTransform> handleRect;  // placed at the value
  UiEvent<float> onValueChanged;

  void Start() override { setValueWithoutNotify(value_); }
  float value() const { return value_; }
  // Clamps (and rounds for whole numbers); listeners hear it only when it changes.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  float normalizedValue() const;
  void setNormalizedValue(float n) { setValue(lerp(minValue, maxValue, clamp01(n))); }

  bool wantsDrag() const override { return isInteractable(); }
  void onPointerDown(const PointerData& p) override;
  void onDrag(const PointerData& p) override;

  float value_ = 0;  // read from content as "value"

 private:
  float clampValue(float v) const;
  void setFromPointer(Vec2 screen);
  void refresh();
};

class InputField : public Selectable {
  LEAP_COMPONENT(InputField)
 public:
  enum class ContentType {
    Standard = 0, Autocorrected = 1, IntegerNumber = 2, DecimalNumber = 3, Alphanumeric = 4, Name = 5,
    EmailAddress = 6, Password = 7, Pin = 8
  };
  Ref<Text> textComponent;  // shows the text (masked for passwords)
  Ref<Graphic> placeholder; // shown while empty
  ContentType contentType = ContentType::Standard;
  int characterLimit = 0;   // code points; 0 for none
  UiEvent<std::string> onValueChanged;
  UiEvent<std::string> onEndEdit;

  void Start() override { setTextWithoutNotify(text_); }
  void Update() override;
  void OnDisable() override;
  const std::string& text() const { return text_; }
  // Sets the text (filtered and cut to the limit); listeners hear it when it changes.
  void setText(const std::string& t);
  void setTextWithoutNotify(const std::string& t);
  bool isFocused() const { return focused_; }
  // Starts editing (text input on, caret at the end).
  void activate();
  // Stops editing and reports the text through onEndEdit.
  void deactivate();
  // Types text at the caret as the keyboard would.
  void typeText(const std::string& utf8);
  bool masked() const { return contentType == ContentType::Password || contentType == ContentType::Pin; }

  void onPointerClick(const PointerData&) override { if (isInteractable()) activate(); }
  void onDeselect() override { deactivate(); }

  std::string text_;  // read from content as "text"

 private:
  std::string filter(const std::string& in) const;
  void refresh();
  bool focused_ = false;
  size_t caret_ = 0;  // code points
};

namespace Clipboard {
// Puts text on the system clipboard (kept in-process too when there is no clipboard, as headless).
void copy(const std::string& text);
// The clipboard text (the in-process copy when there is no system clipboard).
std::string text();
}  // namespace Clipboard

}  // namespace leap
