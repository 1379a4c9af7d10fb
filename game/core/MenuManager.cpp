/*
 * Runs the menu scene from its start to the launch of the level selection. Awake makes this the
 * current menu and unfreezes time; Start fills the wallet texts, applies the saved language,
 * declares the scene state and, once the panel stack is empty, shows the welcome panel on a first
 * start. Opening a panel shows it and pushes it on the static stack, which the back key works down
 * from the newest entry before it offers the exit panel. The hide handlers leave that stack alone.
 * The run report reads the same state through the current menu.
 */
#include "game/core/MenuManager.hpp"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/ui/PanelStack.hpp"
#include "engine/app/App.hpp"
#include "engine/app/Report.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/services/Analytics.hpp"
#include "engine/services/Localization.hpp"
#include "engine/services/RatePopup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/LevelLoader.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/ScenesManager.hpp"
#include "game/core/SoundManager.hpp"
#include "game/meta/ShopManager.hpp"

namespace leap {

std::vector<Ref<GameObject>> MenuManager::stack;
// Both hooks start empty, and calling an empty std::function throws, so each call is guarded by a
// test.
std::function<void()> MenuManager::fetchRemoteConfiguration;
std::function<void()> MenuManager::updateLanguageInfo;

namespace {
// A function-local static is built on first use, so it does not depend on the order in which other
// files' statics are set up.
Ref<MenuManager>& liveMenu() {
  static Ref<MenuManager> menu;
  return menu;
}
void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
void setText(const Ref<Text>& t, int value) {
  if (Text* label = t.get()) label->text = std::to_string(value);
}

// The menu as a player sees it: which of its panels are up, and the stack from its oldest entry to its newest.
nlohmann::json menuSection() {
  // Without a menu in the running scene the section is null rather than an object of empty lists.
  MenuManager* m = MenuManager::current();
  if (!m) return nullptr;
  nlohmann::json shown = nlohmann::json::array();
  // "shown" follows the order of this array, not the order of opening. A panel added to the class
  // appears in the report only if it is added here too.
  const Ref<GameObject>* panels[] = {&m->panelFirstGameStart, &m->panelMission, &m->panelHeros, &m->panelWeapons,
                                     &m->panelItems, &m->panelNews, &m->panelSettings, &m->panelLanguage,
                                     &m->panelCoupon, &m->panelCredit, &m->panelSocial, &m->panelSocialFriends,
                                     &m->panelSocialLeaderboard, &m->panelSocialScoreboard,
                                     &m->panelChangeDisplayname, &m->comingSoonPanel, &m->panelExit};
  for (const Ref<GameObject>* p : panels)
    if (GameObject* o = p->get(); o && o->activeSelf()) shown.push_back(o->name());
  nlohmann::json stack = nlohmann::json::array();
  // An entry whose panel is gone is written as null instead of being left out, so the positions
  // still match the real stack.
  for (const Ref<GameObject>& o : MenuManager::stack) stack.push_back(o ? nlohmann::json(o->name()) : nullptr);
  const GameObject* lootbox = m->lootboxContent.get();
  // The view depends on the lootbox content alone: if that is unset or hidden, the answer is
  // "menu", whatever state the menu content is in.
  return {{"shown", shown},
          {"stack", stack},
          {"view", lootbox && lootbox->activeSelf() ? "lootbox" : "menu"},
          {"rate_popup", RatePopup::showing()}};
}

// The comma expression registers the hook while statics are initialised and then yields true, so
// the constant exists only for that side effect. The section itself is added later, when the
// startup hooks run.
[[maybe_unused]] const bool kMenuReport =
    (App::addStartupHook([](World&, const AppOptions&) { Report::addSection("menu", menuSection); }), true);
}  // namespace

MenuManager* MenuManager::current() { return liveMenu().get(); }

void MenuManager::Awake() {
  // The time scale is global, so a menu reached from a frozen game would otherwise start at 0.
  Time::setTimeScale(1);
  liveMenu() = Ref<MenuManager>(this);
}

void MenuManager::OnDestroy() {
  // Clears the reference only if it is still this menu's. Should the next menu's Awake run before
  // this one is destroyed, an unconditional reset would drop the new menu.
  if (liveMenu().get() == this) liveMenu() = {};
}

void MenuManager::Start() {
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  setText(hearts, prefs.GetHearts());
  setText(diamonds, prefs.GetDiamonds());
  setText(coins, prefs.GetCoins());
  // A takeover reloads the menu with the record's "locale": the interface follows it.
  Localization::setLanguage(prefs.GetLanguage());
  ScenesManager::Instance().SwitchScene(CurrentScene::Menu);
  RatePopup::showIfRulesAllow(PlayerPrefsHandler::backend());
  if (fetchRemoteConfiguration) fetchRemoteConfiguration();
  // Must come before the welcome panel, whose entry it would otherwise wipe. It also discards
  // panels left on the static stack by an earlier menu scene.
  stack.clear();
  HandleFirstGameStartPanel();
}

void MenuManager::Update() {
  // The exit panel goes on the stack like the others, so a second press closes it instead of
  // opening it again.
  if (!Input::getButtonDown(Action::Back)) return;
  if (!stack.empty()) CloseLastPopup();
  else OpenExitPanel();
}

void MenuManager::HandleFirstGameStartPanel() {
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  if (!prefs.IsFirstGameStart()) return;
  PlayButtonSound();
  // Does nothing when called from Start, which has just emptied the stack; it matters when the
  // handler is called by its registered name with another panel open.
  CloseLastPopup();
  show(panelFirstGameStart, true);
  stack.push_back(panelFirstGameStart);
  // The flag goes first: whatever happens after it, the lootbox is granted at most once per installation.
  prefs.SetFirstGameStartValue(false);
  prefs.IncrementLootboxAmount(0);
}

void MenuManager::CloseLastPopup() { closeTopPanel(stack); }

void MenuManager::PlayButtonSound() { SoundManager::Instance().PlayButtonSound(); }

void MenuManager::StartGame() {
  Analytics::firstInteraction("start_game");
  PlayButtonSound();
  // The result is not needed here: a refused load has logged its reason and left the menu as it
  // was.
  if (LevelLoader* loader = levelLoader.get()) loader->LoadLevelCrossFade(Scenes::LevelSelection);
  else logError("MenuManager on '", gameObject().name(), "': no LevelLoader set, the game cannot start");
}

void MenuManager::QuitGame() {
  PlayButtonSound();
  logInfo("the player left the game from the menu");
  World::current().requestQuit();
}

void MenuManager::GoToLootboxScene() {
  // The new view is shown before the old one is hidden, here and on the way back, so there is no
  // moment with both off. The panel stack is not touched.
  show(lootboxContent, true);
  show(menuContent, false);
}

void MenuManager::CloseLootboxScene() {
  show(menuContent, true);
  show(lootboxContent, false);
  // Start reads the wallet only once, so amounts that changed in the lootbox view are refreshed
  // through the shop on return. Without a shop set, only the views are swapped.
  if (ShopManager* shop = shopManager.get()) {
    shop->UpdateCoins(false);
    shop->UpdateDiamonds();
    shop->UpdateHearts();
  }
}

// Defined here rather than inline like the other hide handlers because it also runs the hook,
// after the panel is hidden.
void MenuManager::HideLanguagePanel() {
  hide(panelLanguage);
  if (updateLanguageInfo) updateLanguageInfo();
}

// With the mission panel open, opening the heroes (closeTopFirst true) leaves only heroes on the
// stack, while opening the settings (false) leaves mission and settings, so back returns to the
// mission. The panel argument must not refer to an entry of the stack itself, since CloseLastPopup
// removes entries and could leave the reference dangling.
void MenuManager::open(const Ref<GameObject>& panel, bool closeTopFirst) {
  PlayButtonSound();
  if (closeTopFirst) CloseLastPopup();
  if (!panel) {
    logError("MenuManager on '", gameObject().name(), "': a panel to open is not set in the scene");
    return;
  }
  show(panel, true);
  stack.push_back(panel);
}

// An unset panel is passed over without a log, unlike in open, though the button sound still
// plays.
void MenuManager::hide(const Ref<GameObject>& panel) {
  PlayButtonSound();
  show(panel, false);
}

LEAP_REGISTER(MenuManager) {
  using M = MenuManager;
  r.field("panelMission", &M::panelMission);
  r.field("panelHeros", &M::panelHeros);
  r.field("panelWeapons", &M::panelWeapons);
  r.field("panelItems", &M::panelItems);
  r.field("panelNews", &M::panelNews);
  r.field("panelSettings", &M::panelSettings);
  r.field("panelLanguage", &M::panelLanguage);
  r.field("panelExit", &M::panelExit);
  r.field("panelCoupon", &M::panelCoupon);
  r.field("panelCredit", &M::panelCredit);
  r.field("hearts", &M::hearts);
  r.field("diamonds", &M::diamonds);
  r.field("coins", &M::coins);
  r.field("coinSound", &M::coinSound);
  r.field("levelLoader", &M::levelLoader);
  r.field("buttonForSocialPanel", &M::buttonForSocialPanel);
  r.field("imageSocialIcon", &M::imageSocialIcon);
  r.field("socialIconBackground", &M::socialIconBackground);
  r.field("socialIcontext", &M::socialIcontext);
  r.field("panelFirstGameStart", &M::panelFirstGameStart);
  r.field("shopManager", &M::shopManager);
  r.field("panelSocial", &M::panelSocial);
  r.field("panelSocialFriends", &M::panelSocialFriends);
  r.field("panelSocialLeaderboard", &M::panelSocialLeaderboard);
  r.field("panelSocialScoreboard", &M::panelSocialScoreboard);
  r.field("panelChangeDisplayname", &M::panelChangeDisplayname);
  r.field("lootboxContent", &M::lootboxContent);
  r.field("menuContent", &M::menuContent);
  r.field("comingSoonPanel", &M::comingSoonPanel);
  r.method("HandleFirstGameStartPanel", &M::HandleFirstGameStartPanel);
  r.method("PlayButtonSound", &M::PlayButtonSound);
  r.method("StartGame", &M::StartGame);
  r.method("QuitGame", &M::QuitGame);
  r.method("GoToLootboxScene", &M::GoToLootboxScene);
  r.method("CloseLootboxScene", &M::CloseLootboxScene);
  r.method("OpenMissionPanel", &M::OpenMissionPanel);
  r.method("OpenHerosPanel", &M::OpenHerosPanel);
  r.method("OpenWeaponsPanel", &M::OpenWeaponsPanel);
  r.method("OpenItemsPanel", &M::OpenItemsPanel);
  // This handler and OpenSocialPanel both show comingSoonPanel, so the matching close is
  // HideComingSoonPanel; HideMessagesPanel and HideSocialPanel act on panelNews and panelSocial
  // instead.
  r.method("OpenMessagesPanel", &M::OpenMessagesPanel);
  r.method("OpenSocialPanel", &M::OpenSocialPanel);
  r.method("OpenSocialFriendPanel", &M::OpenSocialFriendPanel);
  r.method("OpenSocialLeaderboardPanel", &M::OpenSocialLeaderboardPanel);
  r.method("OpenSocialScoreboardPanel", &M::OpenSocialScoreboardPanel);
  r.method("OpenChangeDisplaynamePanel", &M::OpenChangeDisplaynamePanel);
  r.method("OpenSettingsPanel", &M::OpenSettingsPanel);
  r.method("OpenLanguagePanel", &M::OpenLanguagePanel);
  r.method("OpenCouponPanel", &M::OpenCouponPanel);
  r.method("OpenCreditPanel", &M::OpenCreditPanel);
  r.method("OpenExitPanel", &M::OpenExitPanel);
  r.method("HideMissionPanel", &M::HideMissionPanel);
  r.method("HideHerosPanel", &M::HideHerosPanel);
  r.method("HideWeaponsPanel", &M::HideWeaponsPanel);
  r.method("HideItemsPanel", &M::HideItemsPanel);
  r.method("HideMessagesPanel", &M::HideMessagesPanel);
  r.method("HideComingSoonPanel", &M::HideComingSoonPanel);
  r.method("HideSocialPanel", &M::HideSocialPanel);
  r.method("HideSocialFriendPanel", &M::HideSocialFriendPanel);
  r.method("HideSocialLeaderboardPanel", &M::HideSocialLeaderboardPanel);
  r.method("HideSocialScoreboardPanel", &M::HideSocialScoreboardPanel);
  r.method("HideChangeDisplaynamePanel", &M::HideChangeDisplaynamePanel);
  r.method("HideSettingsPanel", &M::HideSettingsPanel);
  r.method("HideLanguagePanel", &M::HideLanguagePanel);
  r.method("HideCouponPanel", &M::HideCouponPanel);
  r.method("HideCreditPanel", &M::HideCreditPanel);
  r.method("HideExitPanel", &M::HideExitPanel);
  r.method("HideFirstGameStartPanel", &M::HideFirstGameStartPanel);
}

}  // namespace leap
