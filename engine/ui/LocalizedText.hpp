#pragma once
// A label that follows the interface's language: it keeps the English text its content gave the label and, at
// every change of language (or when it wakes after one), shows that text in the current language. Text that code
// wrote into the label since (a count, a status) is the code's and stays. The scene loader gives one to every
// content label whose text has a word in it, so a new label follows the language with no work by its author.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"

namespace leap {

class LocalizedText : public Component {
  LEAP_COMPONENT(LocalizedText)
 public:
  LocalizedText() = default;
  LocalizedText(const LocalizedText& other)
      : Component(other), english(other.english), applied_(other.applied_), seen_(other.seen_) {}
  // The English id (the content's text; taken from the label when empty).
  std::string english;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Shows the current language's text unless code has written the label since the last time.
  void apply();

  // Takes the label's content text as the English id (the loader does, before anything else can write it).
  void adopt(const std::string& englishText) { english = applied_ = englishText; }
  // True when content text is one the loader localises: it has a word (two letters in a row), not only
  // digits, marks and single-letter signs.
  static bool localisable(const std::string& text);

 private:
  std::string applied_;  // what this component last wrote into the label
  uint64_t seen_ = 0;    // the language generation it was written for
  SubscriptionId sub_ = 0;
  bool subscribed_ = false;
};

}  // namespace leap
