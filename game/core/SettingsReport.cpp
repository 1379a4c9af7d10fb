// The run report's "settings" and "localisation" sections, and the URL opener's headless mode.
#include <nlohmann/json.hpp>

#include "engine/app/App.hpp"
#include "engine/app/Report.hpp"
#include "engine/services/Localization.hpp"
#include "engine/services/UrlOpener.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/LocalizedText.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SettingsLoader.hpp"
#include "game/online/AuthenticationHandler.hpp"

namespace leap {

namespace {
// Null when there is no preferences service, as a report should not bring one into being. The
// status is taken from the live panel's text if there is one, so it tells what the player sees;
// otherwise it is worked out from the account state with the same two texts.
nlohmann::json settingsSection() {
  if (!PlayerPrefsHandler::HasInstance()) return nullptr;
  PlayerPrefsHandler& p = PlayerPrefsHandler::Instance();
  const SettingsLoader* loader = SettingsLoader::current();
  const Text* shown = loader ? loader->gameSavedStatusText.get() : nullptr;
  const bool saved = AuthenticationHandler::HasInstance() && AuthenticationHandler::Instance().IsSaved();
  return {{"music_volume", p.GetMusicVolume()},
          {"sound_volume", p.GetSoundVolume()},
          {"locale", p.GetLanguage()},
          {"show_effects", p.GetShowEffectsValue()},
          {"notifications", p.GetNotifications()},
          {"status", shown ? shown->text : std::string(saved ? SettingsLoader::kSaved : SettingsLoader::kNotSaved)},
          {"panel_opened", loader != nullptr}};
}

// Labels are keyed by their English id, and the first active one found wins when several share an
// id. Without a current world the labels object stays empty.
nlohmann::json localisationSection() {
  nlohmann::json missing = nlohmann::json::array();
  for (const std::string& id : Localization::missing()) missing.push_back(id);
  // What each live content label shows now, by its English id.
  nlohmann::json labels = nlohmann::json::object();
  if (World::hasCurrent())
    for (LocalizedText* l : World::current().findObjectsOfType<LocalizedText>())
      if (const Text* t = l->GetComponent<Text>(); t && l->isActiveAndEnabled() && !labels.contains(l->english))
        labels[l->english] = t->text;
  // A braced list of pairs that each begin with a string becomes a JSON object, not an array.
  return {{"language", Localization::current().code},
          {"missing", missing},
          {"labels", labels},
          {"last_url", UrlOpener::last()},
          {"last_url_refused", UrlOpener::lastRefused()}};
}

// The comma expression registers the hook while this constant is initialised at program start,
// then yields true as its value; nothing needs to call into this code.
[[maybe_unused]] const bool kSettingsHooks = (App::addStartupHook([](World&, const AppOptions& o) {
                                                // In a headless run the opener only records
                                                // addresses, which the report gives as last_url.
                                                UrlOpener::setRecordOnly(o.headless);
                                                Report::addSection("settings", settingsSection);
                                                Report::addSection("localisation", localisationSection);
                                              }),
                                              true);
}  // namespace

}  // namespace leap
