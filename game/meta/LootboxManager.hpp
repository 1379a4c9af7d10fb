#pragma once
// Lootboxes in the menu's lootbox view: one page per tier with its box and owned count; a tap on an owned box takes
// one from the count, credits a random handful of items from the tier's table at once (saved before anything shows)
// and plays the box's "open" animation, whose last frame has the box's handler reveal the items one per second.
// With the doubling switch on and a video available, the box waits for one rewarded video and doubles every item
// if it was watched.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Registry.hpp"
#include "engine/render/Sprite.hpp"
#include "game/meta/LootboxTables.hpp"

namespace leap {

class Text;
class Image;
class GameObject;
class LootboxHandler;
class Animator;
class ScrollRect;
class ScrollSnapRect;

class LootboxManager : public Component {
  LEAP_COMPONENT(LootboxManager)
 public:
  AudioClipRef lootboxSound;
  // One per tier: the box's animator (trigger "open", idle state "LootboxIdleAnimation"), where its item slots
  // go, and the handler revealing them (called at once for a tier whose animator is missing or cannot open).
  std::vector<Ref<Animator>> lootboxAnimators;
  std::vector<Ref<GameObject>> lootboxItemsParent;
  std::vector<Ref<LootboxHandler>> lootboxHandlers;
  // One item slot: its first child stays hidden until revealed; that child's second child holds the item.
  Ref<GameObject> lootboxItemPrefab;
  Ref<GameObject> lootboxItemWinAmountPrefab;     // "X 50"
  Ref<GameObject> lootboxOldItemWinAmountPrefab;  // "X 25", the single amount beside a doubled one
  // The item tables: read from `itemTables` (a content table file) at Awake when it is set.
  std::string itemTables;
  std::vector<LootboxItem> itemsBronze, itemsSilver, itemsGold, itemsPlatinum, itemsDiamond;
  std::vector<Ref<Text>> lootboxAmountTexts;
  Ref<ScrollRect> scrollRect;         // the tier pages; disabled while a box opens
  Ref<ScrollSnapRect> scrollSnapRect;  // its next and previous buttons hide while a box opens
  Ref<GameObject> homeButton;
  Ref<GameObject> doubleLootboxRewardActivatedBeforeButtonText;
  Color doubleLootboxRewardActivatedColor{1, 0.85f, 0.25f, 1};
  SpriteRef doubleLootboxRewardActivatedButtonSprite;
  Ref<GameObject> doubleLootboxRewardDeactivatedBeforeButtonText;
  Color doubleLootboxRewardDeactivatedColor{0.6f, 0.6f, 0.6f, 1};
  SpriteRef doubleLootboxRewardDeactivatedButtonSprite;
  Ref<Text> doubleLootboxRewardButtonText;
  Ref<Image> doubleLootboxRewardButtonImage;
  Ref<GameObject> noVideosForDoubleLootboxRewardAviablePanel;
  Ref<Text> doubleLootboxRewardAdText;
  Ref<AudioSource> loopSound;
  bool lootboxOpened = false;
  int currentLootbox = 0;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnLootboxButtonClicked(int lootbox);
  void OnCompleteVideo(bool completed);
  void ToggleDoubleLootboxRewardActivation();
  void CloseNoVideosForDoubleLootboxRewardAviablePanel();
  void OpenLootbox(int lootbox, bool doubleReward);
  int GetItemCount(int lootbox) const;
  LootboxItem GetRandomLootboxItem(int lootbox) const;
  static void ClaimLootboxItem(const LootboxItem& item, int multiplier);

  // Opening or revealing: taps on boxes are ignored, the pages stay put and the way home is hidden.
  bool locked() const { return locked_; }
  void Unlock();
  // The amount label of an item: "X 50" for 25 doubled.
  static std::string amountText(const LootboxItem& item, int multiplier);

  static constexpr const char* kVideoPlace = "lootbox_reward_x2";

  // The open box's items as credited, with the slot each shows in (for the report).
  struct OpenedItem {
    LootboxItem item;
    int multiplier = 1;
    Ref<GameObject> slot;
  };
  const std::vector<OpenedItem>& openedItems() const { return opened_; }

 private:
  const std::vector<LootboxItem>& table(int lootbox) const;
  void showDoubleLook(bool activated);
  void resetBox(int lootbox);
  void refreshCount(int lootbox);
  void lock(bool on);
  void fillSlot(GameObject& slot, const LootboxItem& item, int multiplier);
  Animator* animator(int lootbox) const;
  bool locked_ = false;
  bool waitingForVideo_ = false;
  std::vector<OpenedItem> opened_;
};

// On each tier's box: reveals the box's item slots one per second, then gives the navigation back.
class LootboxHandler : public Component {
  LEAP_COMPONENT(LootboxHandler)
 public:
  Ref<GameObject> lootboxItemsParent;
  std::vector<AudioClipRef> audioClips;
  Ref<LootboxManager> manager;

  void OpenItems();
  bool revealing() const { return revealing_; }

 private:
  Routine Open();
  bool revealing_ = false;
};

}  // namespace leap
