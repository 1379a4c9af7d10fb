/*
 * Turns pointer and text events into widget state, shows that state on the linked graphics,
 * rectangles and labels, and reports changes through events. UiSystem delivers presses, drags and
 * clicks to the handlers, while an edited field reads keyboard events itself in Update(). The
 * setters share one order: store the cleaned-up value, refresh what is shown, then invoke the
 * event if the value changed, so listeners find the widget up to date. The WithoutNotify forms
 * stop before the event. At the end, each widget's fields and event bindings are registered for
 * scene files.
 */
#include "engine/ui/Widgets.hpp"

#include <SDL.h>

#include <cctype>

#include "engine/ui/UiSystem.hpp"

namespace leap {

// ---------------- Selectable ----------------

void Selectable::Awake() {
  // A graphic linked in advance is kept; otherwise the widget tints a Graphic on its own object.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

// Recomputed every frame, because a canvas group above can change the interactable state without
// telling the widget.
void Selectable::Update() { applyTint(); }

bool Selectable::isInteractable() const {
  return interactable && isActiveAndEnabled() && groupStateOf(gameObject()).interactable;
}

// Disabled wins over pressed, so a widget switched off while held shows the disabled colour.
void Selectable::applyTint() {
  if (Graphic* g = targetGraphic.get()) g->tint = !isInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
}

// ---------------- Button ----------------

void Button::onPointerClick(const PointerData&) { click(); }

// Pointer clicks and the registered "Click" method both come through here, so neither fires a
// disabled button.
void Button::click() {
  if (!isInteractable()) return;
  onClick.Invoke();
}

// ---------------- Toggle ----------------

void Toggle::setIsOn(bool on) {
  if (on == isOn) return;
  setIsOnWithoutNotify(on);
  onValueChanged.Invoke(isOn);
}

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn = on;
  refresh();
}

void Toggle::onPointerClick(const PointerData&) {
  if (isInteractable()) setIsOn(!isOn);
}

// Switches only the graphic component on or off; its object stays active.
void Toggle::refresh() {
  if (Graphic* g = graphic.get()) g->setEnabled(isOn);
}

// ---------------- Slider ----------------

float Slider::clampValue(float v) const {
  // The ends may be given in reverse, and std::clamp needs its low bound no greater than its high
  // one.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::setValue(float v) {
  const float before = value_;
  setValueWithoutNotify(v);
  // Compared after clamping: setting 12 on a 0 to 10 slider already at 10 invokes nothing.
  if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::setValueWithoutNotify(float v) {
  value_ = clampValue(v);
  refresh();
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // Works for a reversed range too: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
  return clamp01((value_ - minValue) / (maxValue - minValue));
}

// Places the fill and handle by anchors alone, as fractions of their parent. At n = 0.25 from
// right to left, the fill spans x 0.75 to 1 and the handle sits at 0.75.
void Slider::refresh() {
  const float n = normalizedValue();
  const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  if (RectTransform* fill = fillRect.get()) {
    Vec2 mn{0, 0}, mx{1, 1};
    float& lo = vertical ? mn.y : mn.x;
    float& hi = vertical ? mx.y : mx.x;
    if (reversed) lo = 1 - n;
    else hi = n;
    fill->anchorMin = mn;
    fill->anchorMax = mx;
  }
  // Both anchors meet at one point along the sliding axis and stay stretched from 0 to 1 across
  // it.
  if (RectTransform* handle = handleRect.get()) {
    Vec2 mn{0, 0}, mx{1, 1};
    const float at = reversed ? 1 - n : n;
    (vertical ? mn.y : mn.x) = at;
    (vertical ? mx.y : mx.x) = at;
    handle->anchorMin = mn;
    handle->anchorMax = mx;
  }
}

void Slider::setFromPointer(Vec2 screen) {
  // The track is the rectangle the fill (or handle) moves in; the slider's own without one.
  const GameObject* trackObject = &gameObject();
  // The fill's own rectangle changes with the value, so its parent is measured instead.
  if (RectTransform* fill = fillRect.get(); fill && fill->transform().parent())
    trackObject = &fill->transform().parent()->gameObject();
  else if (RectTransform* h = handleRect.get(); h && h->transform().parent())
    trackObject = &h->transform().parent()->gameObject();
  const RectTransform* track = trackObject->GetComponent<RectTransform>();
  if (!track) return;
  const UiRect r = track->screenRect();
  float n = 0;
  switch (direction) {
    case Direction::LeftToRight: n = r.w > 0 ? (screen.x - r.x) / r.w : 0; break;
    case Direction::RightToLeft: n = r.w > 0 ? 1 - (screen.x - r.x) / r.w : 0; break;
    // Screen y grows downward but this value grows upward: on a track at y 100 with height 200, a
    // press at y 150 gives 1 - 50 / 200 = 0.75.
    case Direction::BottomToTop: n = r.h > 0 ? 1 - (screen.y - r.y) / r.h : 0; break;
    case Direction::TopToBottom: n = r.h > 0 ? (screen.y - r.y) / r.h : 0; break;
  }
  setNormalizedValue(n);
}

void Slider::onPointerDown(const PointerData& p) {
  Selectable::onPointerDown(p);
  // The value jumps to the pointer on the press itself; drag steps follow only once UiSystem's
  // drag threshold is passed.
  if (isInteractable()) setFromPointer(p.position);
}

void Slider::onDrag(const PointerData& p) {
  if (isInteractable()) setFromPointer(p.position);
}

// ---------------- InputField ----------------

std::string InputField::filter(const std::string& in) const {
  std::string out;
  size_t i = 0;
  while (i < in.size()) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    // The lead byte gives the sequence length: 0xC3 >> 5 is 6, so two bytes; 0xE3 >> 4 is 14, so
    // three. A stray continuation byte counts as one.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + len > in.size()) break;  // a cut-off sequence at the end
    const std::string cp = in.substr(i, len);
    i += len;
    if (c == '\n' || c == '\r' || c == '\t' || (c < 0x20)) continue;  // single-line fields
    bool keep = true;
    // Signs and points are judged against what was kept so far, not the raw input: "a-5" becomes
    // "-5" in an integer field, and "1.2.3" becomes "1.23" in a decimal one.
    switch (contentType) {
      case ContentType::IntegerNumber:
      case ContentType::Pin: keep = std::isdigit(c) || (c == '-' && out.empty() && contentType != ContentType::Pin); break;
      case ContentType::DecimalNumber:
        keep = std::isdigit(c) || (c == '-' && out.empty()) || (c == '.' && out.find('.') == std::string::npos);
        break;
      case ContentType::Alphanumeric: keep = len == 1 && std::isalnum(c); break;
      case ContentType::EmailAddress: keep = len == 1 && c != ' '; break;
      default: break;
    }
    if (!keep) continue;
    // Counts code points, not bytes; a limit of zero or less means none.
    if (characterLimit > 0 && utf8Length(out) >= static_cast<size_t>(characterLimit)) break;
    out += cp;
  }
  return out;
}

void InputField::setText(const std::string& t) {
  const std::string before = text_;
  setTextWithoutNotify(t);
  if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::setTextWithoutNotify(const std::string& t) {
  text_ = filter(t);
  // The caret counts code points and must not lie past the end of a shorter text.
  caret_ = std::min(caret_, utf8Length(text_));
  refresh();
}

void InputField::refresh() {
  if (Text* label = textComponent.get()) {
    // A password never reaches the label: it shows one mask character per code point.
    label->text = masked() ? std::string(utf8Length(text_), '*') : text_;
    label->caretIndex = focused_ ? static_cast<int>(caret_) : -1;
  }
  if (Graphic* p = placeholder.get()) p->setEnabled(text_.empty() && !focused_);
}

void InputField::activate() {
  if (focused_) return;
  focused_ = true;
  caret_ = utf8Length(text_);
  if (World::hasCurrent()) UiSystem::get().select(this);
  // Comes after select(), which runs the old widget's onDeselect: a field deactivated there stops
  // text input, and this turns it on again.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
  refresh();
}

void InputField::deactivate() {
  if (!focused_) return;
  // Cleared first, so a nested call through select() and onDeselect returns at once.
  focused_ = false;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
  // Clears the selection only while it is still this field, so a newly selected widget keeps its
  // focus.
  if (World::hasCurrent() && UiSystem::get().selected() == this) UiSystem::get().select(nullptr);
  refresh();
  onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
  if (focused_) deactivate();
}

// Filters the whole new string, not just the insertion, so position rules and the limit hold for
// the result. In an integer field holding "12" with the caret at 1, "3a4" gives "1342"; the text
// grew by 2, so the caret lands at 3.
void InputField::typeText(const std::string& utf8) {
  const size_t at = utf8Offset(text_, caret_);
  const std::string before = text_;
  const std::string next = text_.substr(0, at) + utf8 + text_.substr(at);
  const std::string filtered = filter(next);
  // The caret moves past what was actually kept.
  const size_t grown = utf8Length(filtered) > utf8Length(before) ? utf8Length(filtered) - utf8Length(before) : 0;
  text_ = filtered;
  caret_ = std::min(caret_ + grown, utf8Length(text_));
  refresh();
  if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::Update() {
  Selectable::Update();
  if (!focused_) return;
  using K = TextEvent::Kind;
  for (const TextEvent& e : Input::textEvents()) {
    // Read again for each event, as earlier ones in the same frame may have changed the text.
    const size_t n = utf8Length(text_);
    switch (e.kind) {
      case K::Text: typeText(e.text); break;
      case K::Backspace:
        if (caret_ > 0) {
          // Caret positions become byte offsets, so a multi-byte character is erased whole.
          const size_t a = utf8Offset(text_, caret_ - 1), b = utf8Offset(text_, caret_);
          text_.erase(a, b - a);
          --caret_;
          refresh();
          onValueChanged.Invoke(text_);
        }
        break;
      case K::Delete:
        if (caret_ < n) {
          const size_t a = utf8Offset(text_, caret_), b = utf8Offset(text_, caret_ + 1);
          text_.erase(a, b - a);
          refresh();
          onValueChanged.Invoke(text_);
        }
        break;
      case K::Left: if (caret_ > 0) --caret_; refresh(); break;
      case K::Right: if (caret_ < n) ++caret_; refresh(); break;
      case K::Home: caret_ = 0; refresh(); break;
      case K::End: caret_ = n; refresh(); break;
      // Submitting ends the edit, and the frame's remaining text events are not applied to this
      // field.
      case K::Submit: deactivate(); return;
      case K::Copy: if (!masked()) Clipboard::copy(text_); break;  // a password is never copied out
      case K::Paste: typeText(Clipboard::text()); break;
    }
    // A listener called above may have ended the edit.
    if (!focused_) return;
  }
}

// ---------------- Clipboard ----------------

namespace Clipboard {
namespace {
// Holds the last copied text for runs without SDL video, or when the system clipboard has no text.
std::string& local() {
  static std::string s;
  return s;
}
}  // namespace

void copy(const std::string& text) {
  local() = text;
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) != 0)
    logWarning("clipboard: ", SDL_GetError());
}

std::string text() {
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
    char* t = SDL_GetClipboardText();
    std::string s = t ? t : "";
    // SDL allocated this string, so it is freed with SDL_free once copied.
    SDL_free(t);
    return s;
  }
  return local();
}
}  // namespace Clipboard

// ---------------- registration ----------------

namespace {
template <typename T> void selectableFields(TypeBuilder<T>& r) {
  inheritedField(r, "interactable", &T::interactable);
  inheritedField(r, "targetGraphic", &T::targetGraphic);
  inheritedField(r, "normalColor", &T::normalColor);
  inheritedField(r, "pressedColor", &T::pressedColor);
  inheritedField(r, "disabledColor", &T::disabledColor);
}
// Exposes only the event's scene bindings, by reference, leaving listeners added in code outside
// the registered fields.
template <typename T, typename E> void bindingsField(TypeBuilder<T>& r, const std::string& name, E T::*event) {
  r.template fieldAt<std::vector<MethodBinding>>(name, [event](T& t) -> std::vector<MethodBinding>& {
    return (t.*event).bindings;
  });
}
}  // namespace

LEAP_REGISTER(Button) {
  selectableFields(r);
  bindingsField(r, "onClick", &Button::onClick);
  r.method("Click", &Button::click);
}
LEAP_REGISTER(Toggle) {
  selectableFields(r);
  r.field("isOn", &Toggle::isOn);
  r.field("graphic", &Toggle::graphic);
  bindingsField(r, "onValueChanged", &Toggle::onValueChanged);
}
LEAP_REGISTER(Slider) {
  selectableFields(r);
  r.field("minValue", &Slider::minValue);
  r.field("maxValue", &Slider::maxValue);
  r.field("wholeNumbers", &Slider::wholeNumbers);
  r.field("direction", &Slider::direction);
  // Bound to the stored member, so a write through this field runs neither clampValue() nor
  // onValueChanged.
  r.field("value", &Slider::value_);
  r.field("fillRect", &Slider::fillRect);
  r.field("handleRect", &Slider::handleRect);
  bindingsField(r, "onValueChanged", &Slider::onValueChanged);
}
LEAP_REGISTER(InputField) {
  selectableFields(r);
  r.field("textComponent", &InputField::textComponent);
  r.field("placeholder", &InputField::placeholder);
  r.field("contentType", &InputField::contentType);
  r.field("characterLimit", &InputField::characterLimit);
  r.field("text", &InputField::text_);
  bindingsField(r, "onValueChanged", &InputField::onValueChanged);
  bindingsField(r, "onEndEdit", &InputField::onEndEdit);
}

}  // namespace leap
