#pragma once
// The menu scene's controller: the wallet texts, the scene state, the first start's welcome panel and Bronze
// lootbox, the menu's panels kept on a class-wide stack so that the back key closes the newest one first (and with
// none open offers to leave the game), the swap between the menu and lootbox views, and the play button.
#include <functional>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace leap {

class Text;
class Button;
class Image;
class LevelLoader;
class ShopManager;

class MenuManager : public Component {
  LEAP_COMPONENT(MenuManager)
 public:
  Ref<GameObject> panelMission;
  Ref<GameObject> panelHeros;
  Ref<GameObject> panelWeapons;
  Ref<GameObject> panelItems;
  Ref<GameObject> panelNews;  // only hidden from here
  Ref<GameObject> panelSettings;
  Ref<GameObject> panelLanguage;
  Ref<GameObject> panelExit;
  Ref<GameObject> panelCoupon;
  Ref<GameObject> panelCredit;
  Ref<Text> hearts, diamonds, coins;
  AudioClipRef coinSound;  // held for the screens that fill the panels
  Ref<LevelLoader> levelLoader;
  Ref<Button> buttonForSocialPanel;
  Ref<Image> imageSocialIcon, socialIconBackground;
  Ref<Text> socialIcontext;
  Ref<GameObject> panelFirstGameStart;
  Ref<ShopManager> shopManager;
  Ref<GameObject> panelSocial;  // only hidden from here
  Ref<GameObject> panelSocialFriends, panelSocialLeaderboard, panelSocialScoreboard, panelChangeDisplayname;
  Ref<GameObject> lootboxContent;
  Ref<GameObject> menuContent;
  Ref<GameObject> comingSoonPanel;

  // The panels opened through the opening handlers, newest last, shared by every menu and kept across scene loads;
  // emptied whenever a menu starts. A history, not a mirror: a panel hidden by its own button keeps its entry until
  // the next CloseLastPopup passes over it, and a panel opened twice is on it twice.
  static std::vector<Ref<GameObject>> stack;

  // Hooks for screens that are not built yet; unset, nothing happens. The remote configuration is fetched at every
  // menu start; the settings panel shows the newly chosen language when the language panel closes.
  static std::function<void()> fetchRemoteConfiguration;
  static std::function<void()> updateLanguageInfo;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void HandleFirstGameStartPanel();
  // Drops entries whose panel is hidden or gone, then hides and drops the newest open one.
  static void CloseLastPopup();
  void PlayButtonSound();
  void StartGame();
  void QuitGame();
  void GoToLootboxScene();
  void CloseLootboxScene();

  void OpenMissionPanel() { open(panelMission, false); }
  void OpenHerosPanel() { open(panelHeros, true); }
  void OpenWeaponsPanel() { open(panelWeapons, true); }
  void OpenItemsPanel() { open(panelItems, true); }
  void OpenMessagesPanel() { open(comingSoonPanel, false); }
  void OpenSocialPanel() { open(comingSoonPanel, true); }
  void OpenSocialFriendPanel() { open(panelSocialFriends, true); }
  void OpenSocialLeaderboardPanel() { open(panelSocialLeaderboard, true); }
  void OpenSocialScoreboardPanel() { open(panelSocialScoreboard, true); }
  void OpenChangeDisplaynamePanel() { open(panelChangeDisplayname, true); }
  void OpenSettingsPanel() { open(panelSettings, false); }
  void OpenLanguagePanel() { open(panelLanguage, false); }
  void OpenCouponPanel() { open(panelCoupon, false); }
  void OpenCreditPanel() { open(panelCredit, false); }
  void OpenExitPanel() { open(panelExit, false); }

  void HideMissionPanel() { hide(panelMission); }
  void HideHerosPanel() { hide(panelHeros); }
  void HideWeaponsPanel() { hide(panelWeapons); }
  void HideItemsPanel() { hide(panelItems); }
  void HideMessagesPanel() { hide(panelNews); }
  void HideComingSoonPanel() { hide(comingSoonPanel); }
  void HideSocialPanel() { hide(panelSocial); }
  void HideSocialFriendPanel() { hide(panelSocialFriends); }
  void HideSocialLeaderboardPanel() { hide(panelSocialLeaderboard); }
  void HideSocialScoreboardPanel() { hide(panelSocialScoreboard); }
  void HideChangeDisplaynamePanel() { hide(panelChangeDisplayname); }
  void HideSettingsPanel() { hide(panelSettings); }
  void HideLanguagePanel();
  void HideCouponPanel() { hide(panelCoupon); }
  void HideCreditPanel() { hide(panelCredit); }
  void HideExitPanel() { hide(panelExit); }
  void HideFirstGameStartPanel() { hide(panelFirstGameStart); }

  // The menu of the running scene, if any (the run report's).
  static MenuManager* current();

 private:
  void open(const Ref<GameObject>& panel, bool closeTopFirst);
  void hide(const Ref<GameObject>& panel);
};

}  // namespace leap
