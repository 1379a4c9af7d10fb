#pragma once
// The level map: one Level button per level of the build list, in list order, on a content rectangle the player
// drags sideways. A level is open when it is the first of its world or the one before it is completed; open
// buttons show their number and stars. Tapping an open level shows the ready panel (its leaderboard and friends
// boxes, the item choice, Play for a heart); tapping a locked one shows the lock panel, which offers to buy the
// level open when it lies just beyond the next level to play.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/Widgets.hpp"

namespace leap {

class Text;
class Image;
class RectTransform;
class ShopManager;
class LevelLoader;
class LeaderboardHandler;
class FriendAtThisLevelHandler;
class ItemSelectionManager;
class UnlockLevelManager;
class LevelSelectionManager;

// One level's button on the map.
class Level : public Component {
  LEAP_COMPONENT(Level)
 public:
  std::string sceneName;
  int levelNr = 0;  // in its world, from 0
  int worldNr = 0;
  Ref<LevelSelectionManager> levelSelectionManager;
  Ref<GameObject> oneStar, twoStars, threeStars;
  Ref<GameObject> numberDefault, numberUnlocked;
  Ref<Text> numberDefaultText, numberUnlockedText;
  Ref<Image> stageImage;  // the button's own image, found at creation

  void Awake() override;
  void Start() override;
  // Level 0 of a world, or the level before it completed.
  bool PreviousLevelCompleted() const;
  const std::string& GetSceneName() const { return sceneName; }
  int GetLevelNr() const { return levelNr; }
  int GetWorldNr() const { return worldNr; }
  // Saved stars of this level (0 to 3).
  int StarsCollected() const;
  // Puts on the look of an open level; a locked one keeps the look it was made with.
  void ShowLook();
};

// The price of buying a level open; one pair for every level.
class CostForUnlockLevel : public Component {
  LEAP_COMPONENT(CostForUnlockLevel)
 public:
  int Coins = 300;
  int Diamonds = 15;
};

// Drags the map's content rectangle sideways. A step that would take its x above FirstXPos or below LastXPos is
// dropped whole, so the map stops just short of its ends. The mouse wheel moves it sideways too (down goes on to
// the later levels), stopping at the ends.
class LevelSelectionMovement : public Component, public PointerHandler {
  LEAP_COMPONENT(LevelSelectionMovement)
 public:
  float FirstXPos = 0;     // the largest x the map may take (its left end in view)
  float LastXPos = 0;      // the smallest (its right end in view)
  Vec2 lastMousePosition;  // the pointer at the last drag step
  float wheelStep = 240;   // canvas units one wheel step moves the map

  bool wantsDrag() const override { return isActiveAndEnabled(); }
  void onBeginDrag(const PointerData& p) override;
  void onDrag(const PointerData& p) override;
  void onEndDrag(const PointerData&) override {}
  bool wantsScroll() const override { return isActiveAndEnabled(); }
  void onScroll(const PointerData& p) override;
  // The map's local x now.
  float x() const;
};

class LevelSelectionManager : public Component {
  LEAP_COMPONENT(LevelSelectionManager)
 public:
  Ref<GameObject> levelReadyPanel;
  Ref<Button> playButton;
  Ref<Text> levelReadyPanelLevelNumberText;
  Ref<LeaderboardHandler> leaderboardHandler;
  Ref<FriendAtThisLevelHandler> friendAtThisLevelHandler;
  Ref<GameObject> levelLockPanel;
  Ref<UnlockLevelManager> levelLockPanelUnlockLevelManager;
  Ref<Text> levelLockPanelRequiredLevelText, levelLockPanelLevelNumberText;
  Ref<LeaderboardHandler> leaderboardHandlerLocked;
  Ref<FriendAtThisLevelHandler> friendAtThisLevelHandlerLocked;
  Ref<ShopManager> shopManager;
  Ref<Text> collectedStars;
  Ref<LevelLoader> levelLoader;
  SpriteRef levelCompleteWithoutStarsSprite, levelCompleteSpriteWithMinOneStarSprite;
  Ref<GameObject> notEnoughHeartsPanel;
  Ref<Button> adButton;
  Ref<ItemSelectionManager> itemSelectionManager;
  std::vector<Ref<GameObject>> leaderboards;
  Ref<Button> levelUnlockButton;
  Ref<GameObject> levelLockPanelUnlock;     // the unlock popup
  Ref<GameObject> levelUnlockButtonHolder;  // the object holding the unlock button

  // The buttons come from the build list: the template (an inactive Level button) is copied into the slot of
  // that number under `levelButtonSlots`, one per listed level; slots left over are hidden, and the map's drag
  // limit stops at the last button.
  Ref<GameObject> levelButtonTemplate;
  Ref<GameObject> levelButtonSlots;
  Ref<LevelSelectionMovement> movement;
  float viewHalfWidth = 700;  // how far from the centre the end buttons sit when the map is at a limit

  static constexpr const char* kVideoPlace = "level_selection_not_enough_hearts";

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void SelectLevel(GameObject* button);
  void HideLevelPanel();
  void HideLevelLockPanelUnlock();
  void HideNotEnoughHeartsPanel();
  void OnVideoAd();
  void OnCompleteVideo(bool completed, const std::string& advertiser);
  void GoBackToMenu();
  void LoadFriends() {}
  const SpriteRef& GetLevelCompleteWithoutStarsSprite() const { return levelCompleteWithoutStarsSprite; }
  const SpriteRef& GetLevelCompleteSpriteWithMinOneStarSprite() const {
    return levelCompleteSpriteWithMinOneStarSprite;
  }

  // The map of the running scene, or null.
  static LevelSelectionManager* current();
  // The buttons made from the build list, in map order.
  const std::vector<Ref<Level>>& levels() const { return levels_; }
  // Whether the lock panel offers to buy this locked level: it is level 1, or the level two before it is
  // completed (so the level before it is the next to play).
  static bool OffersUnlock(const Level& level);

 private:
  void PlaceLevelButtons();
  void Play(const std::string& sceneName);
  void Unlock(int levelNr, int worldNr);
  std::vector<Ref<Level>> levels_;
};

}  // namespace leap
