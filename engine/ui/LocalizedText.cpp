/*
 * Swaps a label's text for its version in the current language while leaving alone text that other
 * code has written. Waking records the label's text as both the lookup id and the last text
 * applied, unless those are already set. Enabling subscribes to language changes and applies at
 * once, which catches a change that came while disabled; disabling unsubscribes.
 */
#include "engine/ui/LocalizedText.hpp"

#include "engine/content/SceneFile.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/services/Localization.hpp"
#include "engine/ui/Text.hpp"

namespace leap {

bool LocalizedText::localisable(const std::string& text) {
  // A word is two letters in a row; a lone letter among digits and marks is a sign ("X10", "x2", "[x]").
  bool letterBefore = false;
  for (unsigned char c : text) {
    // Only ASCII letters count, so any byte of a multi-byte UTF-8 character breaks a word.
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (letter && letterBefore) return true;
    letterBefore = letter;
  }
  return false;
}

void LocalizedText::Awake() {
  Text* t = GetComponent<Text>();
  if (english.empty() && t) english = t->text;
  if (applied_.empty() && t) applied_ = t->text;
}

void LocalizedText::OnEnable() {
  const Ref<LocalizedText> self(this);
  sub_ = Localization::changed().subscribe([self] {
    if (LocalizedText* l = self.get()) l->apply();
  });
  subscribed_ = true;
  apply();
}

void LocalizedText::OnDisable() {
  if (subscribed_) Localization::changed().unsubscribe(sub_);
  subscribed_ = false;
}

void LocalizedText::apply() {
  const uint64_t generation = Localization::generation();
  if (generation == seen_) return;
  // Marked as seen before the checks below, so a label skipped here is not tried again until the
  // generation changes.
  seen_ = generation;
  Text* t = GetComponent<Text>();
  if (!t || english.empty() || t->text != applied_) return;
  applied_ = Localization::text(english);
  t->text = applied_;
}

LEAP_REGISTER(LocalizedText) { r.field("english", &LocalizedText::english); }

namespace {
// The comma expression registers the hook during static initialisation; objects that already carry
// the component keep their own id.
[[maybe_unused]] const bool kHooked = (addBuildHook([](GameObject& o) {
                                         Text* t = o.GetComponent<Text>();
                                         if (t && !o.GetComponent<LocalizedText>() &&
                                             LocalizedText::localisable(t->text))
                                           o.AddComponent<LocalizedText>()->adopt(t->text);
                                       }),
                                       true);
}  // namespace

}  // namespace leap
