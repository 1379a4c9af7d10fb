#pragma once
// The rate-the-game popup package. The game only asks it to show its popup "if its rules say so"; the rules and
// the little it remembers are its own, kept in the preferences database under "rate_popup_" keys: it counts one
// play start per run (at the first ask of the run), and once the count reaches `afterPlayStarts` it asks
// "Enjoying Leapling?" a single time, on a modal sheet closed with Close (there is no store to rate in).
// `content/settings/rate_popup.json` holds the rules; "enabled": false turns the popup off.
#include <string>

#include <nlohmann/json.hpp>

namespace leap {

class Preferences;

struct RatePopupRules {
  bool enabled = true;
  int afterPlayStarts = 5;  // 1 or more
};

// Reads the rules; false with the problem named when a field has the wrong shape (the caller keeps the defaults).
bool parseRatePopupRules(const nlohmann::json& j, RatePopupRules& out, std::string& problem);

namespace RatePopup {
inline constexpr const char* kPlayStartsKey = "rate_popup_play_starts";
inline constexpr const char* kShownKey = "rate_popup_shown";
inline constexpr const char* kQuestion = "Enjoying Leapling?";

// Counts this run's play start (the first call of a run only), then shows the popup when the rules allow it and it
// has never shown. True when it showed now.
bool showIfRulesAllow(Preferences& prefs);
bool showing();
// The Close button.
void close();
// The rules in use: the settings file's, read at the first ask, unless set here (tests).
const RatePopupRules& rules();
void setRules(const RatePopupRules& r);
// Forgets the run's state (rules read, start counted, sheet up): tests play several runs in one process.
void resetRun();
}  // namespace RatePopup

}  // namespace leap
