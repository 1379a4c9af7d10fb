#pragma once
// Lootboxes in the menu's lootbox view: one box per tier with its owned count; a tap on an owned box takes one
// from the count, credits a random handful of items from the tier's table at once (saved before anything shows),
// then reveals them one per second. With the doubling switch on and a video available, the box waits for one
// rewarded video and doubles every item if it was watched.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Registry.hpp"
#include "engine/render/Sprite.hpp"

namespace leap {

class Text;
class Image;
class GameObject;
class LootboxHandler;

enum class LootboxItemType : std::int32_t {
  COINS = 0, DIAMONDS = 1, HEARTS = 2, GREEN_ARROW = 3, COIN_GRAVITY = 4, FEATHER = 5, FREEZE = 6, MAGNET = 7,
  SHIELD = 8, SPEED = 9, TIME = 10, SUPER = 11
};
inline constexpr int kLootboxItemTypeCount = 12;
// "COINS", "DIAMONDS", ... as written in the scene; "" for a value out of range.
const char* lootboxItemTypeName(LootboxItemType t);
// The name a player reads beside the amount ("Coins", "Arrows", "Shield", ...).
const char* lootboxItemLabel(LootboxItemType t);

struct LootboxItem {
  int value = 0;
  LootboxItemType lootboxType = LootboxItemType::COINS;
};
// {"value": 25, "lootboxType": "COINS"} (or the type's number).
template <> struct FieldCodec<LootboxItem> {
  static void read(const json& j, LootboxItem& v, FieldContext& c);
};

class LootboxManager : public Component {
  LEAP_COMPONENT(LootboxManager)
 public:
  AudioClipRef lootboxSound;
  // One per tier: where the box's item slots go, and the handler revealing them.
  std::vector<Ref<GameObject>> lootboxItemsParent;
  std::vector<Ref<LootboxHandler>> lootboxHandlers;
  // One item slot: its first child stays hidden until revealed and holds the amount text.
  Ref<GameObject> lootboxItemPrefab;
  std::vector<LootboxItem> itemsBronze, itemsSilver, itemsGold, itemsPlatinum, itemsDiamond;
  std::vector<Ref<Text>> lootboxAmountTexts;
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

  // Opening or revealing: taps on boxes are ignored and the way home is hidden.
  bool locked() const { return locked_; }
  void Unlock();
  // What the view shows for one item: "X 50" and, when doubled, the single "X 25" beside it.
  static std::string amountText(const LootboxItem& item, int multiplier);

  static constexpr const char* kVideoPlace = "lootbox_reward_x2";

 private:
  const std::vector<LootboxItem>& table(int lootbox) const;
  void showDoubleLook(bool activated);
  void resetBox(int lootbox);
  void refreshCount(int lootbox);
  bool locked_ = false;
  bool waitingForVideo_ = false;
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
