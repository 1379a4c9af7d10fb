/*
 * Turns the build list into a grid of start buttons: Start copies the template once per Tiled map
 * listed and stores that map's name, and a tap goes through Select, which hands the name to the
 * shortcut and lets it start the scene.
 */
#include "game/meta/LevelSelectionStandIn.hpp"

#include "engine/content/SceneFile.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/SceneShortcut.hpp"
#include "game/core/SoundManager.hpp"

namespace leap {

namespace {
bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

// Drops the six characters of "Level_" and turns the remaining underscores into dashes, so
// "Level_2_10" gives "2-10"; the prefix must stand at the very start.
std::string LevelSelectionStandIn::label(const std::string& sceneName) {
  const std::string prefix = "Level_";
  if (sceneName.rfind(prefix, 0) != 0) return sceneName;
  std::string rest = sceneName.substr(prefix.size());
  for (char& c : rest)
    if (c == '_') c = '-';
  return rest;
}

void LevelSelectionStandIn::Start() {
  if (!shortcut) shortcut = Ref<SceneShortcut>(FindObjectOfType<SceneShortcut>());
  GameObject* templ = buttonTemplate.get();
  GameObject* parent = holder.get();
  if (!templ || !parent) {
    logError("LevelSelectionStandIn on '", gameObject().name(), "': buttonTemplate or holder is not set");
    return;
  }
  // Hidden here so the template itself never shows among the buttons; the copies are switched on
  // one by one below.
  templ->SetActive(false);
  for (const SceneInfo& s : World::current().buildList()) {
    if (!endsWith(s.path, ".tmj")) continue;
    levels_.push_back(s.name);
    GameObject* b = Instantiate(*templ, {0, 0, 0}, {}, &parent->transform());
    if (!b) continue;
    b->setName(s.name);
    b->SetActive(true);
    if (Text* t = b->GetComponentInChildren<Text>()) t->text = label(s.name);
    if (Button* button = b->GetComponent<Button>()) {
      // The listener holds a Ref and its own copy of the name, so a tap after this component is
      // gone does nothing.
      Ref<LevelSelectionStandIn> self(this);
      const std::string name = s.name;
      button->onClick.AddListener([self, name] {
        if (LevelSelectionStandIn* me = self.get()) me->Select(name);
      });
    }
  }
}

void LevelSelectionStandIn::Select(const std::string& sceneName) {
  SoundManager::Instance().PlayButtonSound();
  SceneShortcut* s = shortcut.get();
  if (!s) {
    logError("LevelSelectionStandIn on '", gameObject().name(), "': no SceneShortcut to start '", sceneName, "'");
    return;
  }
  // The name must be in place before Go, which takes no argument.
  s->sceneName = sceneName;
  s->Go();
}

LEAP_REGISTER(LevelSelectionStandIn) {
  r.field("shortcut", &LevelSelectionStandIn::shortcut);
  r.field("buttonTemplate", &LevelSelectionStandIn::buttonTemplate);
  r.field("holder", &LevelSelectionStandIn::holder);
}

}  // namespace leap
