/*
 * Drives LootboxManager through a small view built by hand: taps go to OnLootboxButtonClicked, and
 * the results are read from the saved values, the slots under a tier's box and the lock on the
 * navigation. A test sets the saved counts, the scripted ads and the random draw first, then calls
 * openView, because the view reads its state when it becomes active. A tap on an owned box spends
 * it and credits the items before the timed reveal starts. Taps during the reveal do nothing, and
 * the next one after it closes the box, so the tests must let enough time pass between taps.
 */
#include <gtest/gtest.h>

#include "engine/core/Services.hpp"
#include "engine/render/Animator.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/ScrollSnapRect.hpp"
#include "engine/ui/Text.hpp"
#include "game/meta/LootboxManager.hpp"
#include "tests/game/play/FlowTestSupport.hpp"

namespace leap {
namespace {

using flowtest::FlowWorld;

// The lootbox view with one coins item per tier (25 coins), so the credited amount tells how many items came.
class Lootboxes : public FlowWorld {
 protected:
  GameObject* view = nullptr;
  GameObject* home = nullptr;
  GameObject* noVideo = nullptr;
  LootboxManager* manager = nullptr;
  // Indexed by tier, 0 for Bronze to 4 for Diamond, like counts and the manager's own lists.
  std::vector<GameObject*> parents;
  std::vector<Text*> counts;

  void SetUp() override {
    FlowWorld::SetUp();
    view = world->createObject("LootboxContent");
    // Kept inactive while the references are filled in, so the manager is first enabled by
    // openView, with its wiring and the test's saved values in place.
    view->SetActive(false);
    manager = view->AddComponent<LootboxManager>();
    home = world->createObject("Home", &view->transform());
    noVideo = world->createObject("NoVideo", &view->transform());
    noVideo->SetActive(false);
    manager->homeButton = Ref<GameObject>(home);
    manager->noVideosForDoubleLootboxRewardAviablePanel = Ref<GameObject>(noVideo);
    for (auto* on : {&manager->doubleLootboxRewardActivatedBeforeButtonText,
                     &manager->doubleLootboxRewardDeactivatedBeforeButtonText})
      *on = Ref<GameObject>(world->createObject("Mark", &view->transform()));
    GameObject* slot = world->createObject("Slot", &view->transform());
    // The order of the children matters to the helpers: revealed reads child 0 of a slot, and
    // slotText reads child 1 of that, the Holder. Creating Holder before Glow would make slotText
    // read the wrong object.
    GameObject* reveal = world->createObject("Reveal", &slot->transform());
    world->createObject("Glow", &reveal->transform());
    world->createObject("Holder", &reveal->transform());
    slot->SetActive(false);
    manager->lootboxItemPrefab = Ref<GameObject>(slot);
    for (auto* label : {&manager->lootboxItemWinAmountPrefab, &manager->lootboxOldItemWinAmountPrefab}) {
      GameObject* l = world->createObject("Label", &view->transform());
      l->AddComponent<Text>();
      l->SetActive(false);
      *label = Ref<GameObject>(l);
    }
    // One pass adds to each of the per-tier lists, which keeps a tier at the same index in all of
    // them. Items sits directly under its box, and addChest relies on that to get from the items
    // back to the box.
    for (int t = 0; t < 5; ++t) {
      GameObject* box = world->createObject("Box" + std::to_string(t), &view->transform());
      GameObject* items = world->createObject("Items", &box->transform());
      auto* handler = box->AddComponent<LootboxHandler>();
      handler->lootboxItemsParent = Ref<GameObject>(items);
      handler->manager = Ref<LootboxManager>(manager);
      manager->lootboxItemsParent.emplace_back(items);
      manager->lootboxHandlers.emplace_back(handler);
      Text* count = world->createObject("Count", &box->transform())->AddComponent<Text>();
      manager->lootboxAmountTexts.emplace_back(count);
      parents.push_back(items);
      counts.push_back(count);
    }
    // With a single row per table the draw can't change what an item is, only how many come. Two
    // items from any tier therefore credit 50 coins.
    for (auto* table : {&manager->itemsBronze, &manager->itemsSilver, &manager->itemsGold, &manager->itemsPlatinum,
                        &manager->itemsDiamond})
      *table = {{25, LootboxItemType::COINS}};
  }
  void TearDown() override {
    // Drops the test's own draw source so that later tests don't inherit its fixed numbers.
    Random::setSource(nullptr);
    FlowWorld::TearDown();
  }
  PlayerPrefsHandler& prefs() { return PlayerPrefsHandler::Instance(); }
  void openView() {
    view->SetActive(true);
    frames(1);
  }
  int slots(int tier) { return parents[static_cast<size_t>(tier)]->transform().childCount(); }
  // Counts the slots whose Reveal object is switched on. The slots themselves are made before the
  // reveal, so this can be lower than slots: two slots and one revealed just after a tap.
  int revealed(int tier) {
    int n = 0;
    for (Transform* s : parents[static_cast<size_t>(tier)]->transform().children())
      if (s->child(0)->gameObject().activeSelf()) ++n;
    return n;
  }
  // The slot's amount labels, "X 50" then (doubled) "X 25", joined by " / ".
  // Gives a tier's box the game's chest animator, so the reveal waits for the end of its open clip.
  Animator* addChest(int tier) {
    GameObject& box = parents[static_cast<size_t>(tier)]->transform().parent()->gameObject();
    box.AddComponent<Image>();
    auto* a = box.AddComponent<Animator>();
    a->setController(AnimatorController::load("LootboxBronze"));
    // A second chest can be added in the same test: resizing a list that already has five entries
    // leaves the first animator where it is. Tiers without a chest keep an empty reference.
    manager->lootboxAnimators.resize(5);
    manager->lootboxAnimators[static_cast<size_t>(tier)] = Ref<Animator>(a);
    return a;
  }
  std::string slotText(int tier, int i) {
    Transform* holder = parents[static_cast<size_t>(tier)]->transform().child(i)->child(0)->child(1);
    std::string s;
    // Children without a Text are passed over, and the separator goes in only once something has
    // been written.
    for (Transform* l : holder->children())
      if (Text* t = l->gameObject().GetComponent<Text>()) s += (s.empty() ? "" : " / ") + t->text;
    return s;
  }
};

// Bronze gives 1 or 2 items, Silver 2 or 3, Gold 3 or 4, Platinum 3 to 5 and Diamond 4 or 5.
// Platinum is the three-way choice: 3 + 59 % 3 = 5. The last two cases, tiers 7 and -1, get the
// Diamond counts.
TEST_F(Lootboxes, ItemCountsPerTierAtTheLowestAndHighestDraw) {
  struct Case {
    int tier;
    uint32_t draw;
    int items;
  };
  // 59 is the highest draw of a two- and a three-way choice (59 % 2 == 1, 59 % 3 == 2).
  const Case cases[] = {{0, 0, 1}, {0, 59, 2}, {1, 0, 2}, {1, 59, 3}, {2, 0, 3}, {2, 59, 4},
                        {3, 0, 3}, {3, 59, 5}, {4, 0, 4}, {4, 59, 5}, {7, 0, 4}, {-1, 59, 5}};
  for (const Case& c : cases) {
    // The draw is copied into the lambda because the source stays installed until TearDown, after
    // the cases are gone.
    Random::setSource([d = c.draw] { return d; });
    EXPECT_EQ(manager->GetItemCount(c.tier), c.items) << "tier " << c.tier << " draw " << c.draw;
  }
  // An unknown tier draws from the Diamond table.
  manager->itemsDiamond = {{7, LootboxItemType::HEARTS}};
  // The other four tables still hold coins, so hearts can only have come from the Diamond one.
  EXPECT_EQ(manager->GetRandomLootboxItem(9).lootboxType, LootboxItemType::HEARTS);
}

TEST_F(Lootboxes, EachKindRaisesItsOwnSavedValueSingleAndDoubled) {
  using Get = int (PlayerPrefsHandler::*)();
  using T = LootboxItemType;
  struct Case {
    T type;
    Get get;
  };
  // Coins have two rows because a claim must raise both the balance and the running total.
  const Case cases[] = {{T::COINS, &PlayerPrefsHandler::GetCoins},
                        {T::COINS, &PlayerPrefsHandler::GetCoinsTotal},
                        {T::DIAMONDS, &PlayerPrefsHandler::GetDiamonds},
                        {T::HEARTS, &PlayerPrefsHandler::GetHearts},
                        {T::GREEN_ARROW, &PlayerPrefsHandler::GetAmmo},
                        {T::COIN_GRAVITY, &PlayerPrefsHandler::GetItemGravityCoinsAmount},
                        {T::FEATHER, &PlayerPrefsHandler::GetItemFeatherAmount},
                        {T::FREEZE, &PlayerPrefsHandler::GetItemFreezeAmount},
                        {T::MAGNET, &PlayerPrefsHandler::GetItemMagnetAmount},
                        {T::SHIELD, &PlayerPrefsHandler::GetItemShieldAmount},
                        {T::SPEED, &PlayerPrefsHandler::GetItemSpeedAmount},
                        {T::TIME, &PlayerPrefsHandler::GetItemPlusTimeAmount},
                        {T::SUPER, &PlayerPrefsHandler::GetItemSuperAmount}};
  for (const Case& c : cases) {
    for (int multiplier : {1, 2}) {
      // Read again before each claim, since the values are not reset between rows. By the second
      // coins row the total has already risen by 3 + 6 = 9.
      const int before = (prefs().*c.get)();
      LootboxManager::ClaimLootboxItem({3, c.type}, multiplier);
      EXPECT_EQ((prefs().*c.get)(), before + 3 * multiplier) << lootboxItemTypeName(c.type) << " x" << multiplier;
    }
  }
  // Hearts have no cap here: 5 + 3 + 6 = 14.
  EXPECT_EQ(prefs().GetHearts(), 14);
}

TEST_F(Lootboxes, ATapOpensOneOwnedBoxSavesBeforeTheRevealAndRevealsOnePerSecond) {
  prefs().SetLootboxAmount(0, 1);
  // Without a video to offer, the box opens at once with single amounts, whatever the double
  // switch says.
  ads->available = false;
  Random::setSource([] { return 59u; });  // Bronze: 2 items
  openView();
  EXPECT_EQ(counts[0]->text, "1");
  manager->OnLootboxButtonClicked(0);
  // Saved at once: a new store over the same file sees the count and the coins.
  auto again = std::shared_ptr<Preferences>(Preferences::open(dataDir.string()));
  // The default of -1 tells a key that was never written from a saved 0.
  EXPECT_EQ(again->getInt("lootbox_amount_0", -1), 0);
  // Two items of 25 coins each, already paid while only the first one is showing.
  EXPECT_EQ(again->getInt("coins", -1), 50);
  EXPECT_EQ(again->getInt("coins_total", -1), 50);
  EXPECT_EQ(counts[0]->text, "0");
  EXPECT_EQ(slots(0), 2);
  EXPECT_EQ(slotText(0, 0), "X 25");
  EXPECT_TRUE(manager->locked());
  EXPECT_FALSE(home->activeSelf());
  // This box has no chest animator, so there is no clip to wait for and the first item shows with
  // the tap itself.
  EXPECT_EQ(revealed(0), 1);
  // Taps during the reveal are ignored.
  manager->OnLootboxButtonClicked(0);
  EXPECT_EQ(slots(0), 2);
  // A little over a second brings the second item. The lock lasts about a second more after that
  // last item, which is why another wait follows before the navigation is back.
  seconds(1.1);
  EXPECT_EQ(revealed(0), 2);
  seconds(1.1);
  EXPECT_FALSE(manager->locked());
  EXPECT_TRUE(home->activeSelf());
  // The next tap closes the box; with none left, a further tap opens nothing.
  manager->OnLootboxButtonClicked(0);
  frames(1);
  EXPECT_EQ(slots(0), 0);
  EXPECT_FALSE(manager->lootboxOpened);
  manager->OnLootboxButtonClicked(0);
  EXPECT_EQ(slots(0), 0);
  // Still the 50 from the opening: the tap during the reveal, the closing tap and the tap with no
  // box left paid nothing.
  EXPECT_EQ(prefs().GetCoins(), 50);
}

// A tap while a box is open only closes, whichever tier it names. Gold keeps its box at the first
// tap and opens at the second, with three items at draw 0.
TEST_F(Lootboxes, ATapOnAnotherTierClosesTheOpenBoxNotTheTappedOne) {
  prefs().SetLootboxAmount(0, 1);
  prefs().SetLootboxAmount(2, 1);
  ads->available = false;
  Random::setSource([] { return 0u; });
  openView();
  manager->OnLootboxButtonClicked(0);
  // Long enough for the single item's reveal to finish. While the view is still locked, the tap on
  // the other tier would be ignored and nothing would close.
  seconds(2.5);
  ASSERT_EQ(slots(0), 1);
  manager->OnLootboxButtonClicked(2);
  frames(1);
  EXPECT_EQ(slots(0), 0);
  EXPECT_FALSE(manager->lootboxOpened);
  EXPECT_EQ(prefs().GetLootboxAmount(2), 1);
  manager->OnLootboxButtonClicked(2);
  EXPECT_EQ(slots(2), 3);
  EXPECT_EQ(slots(0), 0);
}

TEST_F(Lootboxes, TheRevealWaitsForTheOpenClipAndTheNavigationStaysLockedUntilItEnds) {
  Animator* chest = addChest(0);
  GameObject* pages = world->createObject("Pages", &view->transform());
  auto* scroll = pages->AddComponent<ScrollRect>();
  auto* snap = pages->AddComponent<ScrollSnapRect>();
  GameObject* next = world->createObject("Next", &view->transform());
  snap->nextButton = Ref<GameObject>(next);
  // The lock has to reach both ways of leaving the page: dragging, through the scroll rect's
  // enabled state, and the snap rect's next button, through its active state.
  manager->scrollRect = Ref<ScrollRect>(scroll);
  manager->scrollSnapRect = Ref<ScrollSnapRect>(snap);
  prefs().SetLootboxAmount(0, 1);
  ads->available = false;
  Random::setSource([] { return 59u; });  // Bronze: 2 items
  openView();
  EXPECT_TRUE(chest->IsName("LootboxIdleAnimation"));
  manager->OnLootboxButtonClicked(0);
  frames(2);
  EXPECT_TRUE(chest->IsName("LootboxOpenAnimation"));
  EXPECT_EQ(slots(0), 2);
  EXPECT_EQ(prefs().GetCoins(), 50) << "credited before anything shows";
  // The first item appears between this check and the one 0.4 seconds later, so the waits depend
  // on the length of the open clip. A longer clip would need longer waits here.
  seconds(0.5);
  EXPECT_EQ(revealed(0), 0) << "the box is still opening";
  EXPECT_FALSE(scroll->enabled());
  EXPECT_FALSE(next->activeSelf());
  EXPECT_FALSE(home->activeSelf());
  manager->OnLootboxButtonClicked(0);  // ignored while it opens
  seconds(0.4);
  EXPECT_EQ(revealed(0), 1);
  // Covers the second item, due a second after the first, and the further second until the
  // navigation unlocks.
  seconds(2.1);
  EXPECT_EQ(revealed(0), 2);
  EXPECT_TRUE(scroll->enabled());
  EXPECT_TRUE(home->activeSelf());
  EXPECT_TRUE(chest->IsName("LootboxOpenAnimation")) << "it stays open, its items shown";
  manager->OnLootboxButtonClicked(0);
  frames(2);
  EXPECT_TRUE(chest->IsName("LootboxIdleAnimation"));
  EXPECT_EQ(slots(0), 0);
  EXPECT_EQ(prefs().GetCoins(), 50);
}

TEST_F(Lootboxes, ATapFromAnotherPageClosesTheOpenBoxsAnimatorSoTheNextOpeningRevealsOnlyItsOwnItems) {
  Animator* bronze = addChest(0);
  Animator* gold = addChest(2);
  // Two Bronze boxes, so that the tier can be opened again after the tap from the Gold page has
  // closed it.
  prefs().SetLootboxAmount(0, 2);
  prefs().SetLootboxAmount(2, 1);
  ads->available = false;
  Random::setSource([] { return 0u; });  // one Bronze item, three Gold ones
  openView();
  manager->OnLootboxButtonClicked(0);
  // Has to outlast the open clip as well as the reveal of one item, or the Gold tap would fall
  // into the locked time.
  seconds(2.5);
  ASSERT_EQ(revealed(0), 1);
  manager->OnLootboxButtonClicked(2);  // from the Gold page: closes the Bronze box
  frames(2);
  EXPECT_TRUE(bronze->IsName("LootboxIdleAnimation"));
  EXPECT_TRUE(gold->IsName("LootboxIdleAnimation"));
  EXPECT_EQ(slots(0), 0);
  EXPECT_EQ(prefs().GetLootboxAmount(2), 1);
  // Bronze opens again from its idle state: a fresh "open", only its new item, and the view comes back.
  manager->OnLootboxButtonClicked(0);
  seconds(2.5);
  EXPECT_EQ(slots(0), 1);
  // One again, not two: the slot of the first opening is gone and no reveal left over from it adds
  // to the count.
  EXPECT_EQ(revealed(0), 1);
  EXPECT_FALSE(manager->locked());
  EXPECT_TRUE(home->activeSelf());
}

// An empty table has nothing to give, so the tap must stop before it spends a box or locks the
// view. Otherwise the player would lose a box for no item.
TEST_F(Lootboxes, ATierWithoutItemsKeepsItsBoxes) {
  manager->itemsSilver.clear();
  prefs().SetLootboxAmount(1, 2);
  ads->available = false;
  openView();
  manager->OnLootboxButtonClicked(1);
  frames(2);
  EXPECT_EQ(prefs().GetLootboxAmount(1), 2);
  EXPECT_FALSE(manager->lootboxOpened);
  EXPECT_FALSE(manager->locked());
}

TEST_F(Lootboxes, ANegativeCountOpensNothing) {
  prefs().SetLootboxAmount(1, -3);
  openView();
  manager->OnLootboxButtonClicked(1);
  // The count is neither lowered to -4 nor corrected to 0; a tap leaves a negative count as it
  // found it.
  EXPECT_EQ(prefs().GetLootboxAmount(1), -3);
  EXPECT_EQ(prefs().GetCoins(), 0);
  EXPECT_FALSE(manager->lootboxOpened);
}

TEST_F(Lootboxes, TheVideoDoublesAndASkipOrNoVideoOpensSingle) {
  struct Case {
    // flag is the saved double switch, available whether a video can be shown, and completes
    // whether it is watched to the end. Only all three together double the reward.
    bool flag, available, completes;
    int coins;
    const char* label;
  };
  // A doubled item shows the new amount before the old one, 2 * 25 = 50 and then 25. A single one
  // carries just its own amount.
  const Case cases[] = {{true, true, true, 50, "X 50 / X 25"},
                        {true, true, false, 25, "X 25"},
                        {true, false, true, 25, "X 25"},
                        {false, true, true, 25, "X 25"}};
  Random::setSource([] { return 0u; });
  for (const Case& c : cases) {
    prefs().SetCoins(0);
    prefs().SetLootboxAmount(0, 1);
    prefs().SetDoubleLootboxActivated(c.flag);
    ads->available = c.available;
    ads->completes = c.completes;
    openView();
    manager->OnLootboxButtonClicked(0);
    // The result of the video is checked after two frames rather than straight after the tap.
    frames(2);
    EXPECT_EQ(prefs().GetCoins(), c.coins) << c.flag << c.available << c.completes;
    // The box is used up in all four cases, also when the video is skipped: the player then gets
    // the single reward, not the box back.
    EXPECT_EQ(prefs().GetLootboxAmount(0), 0);
    ASSERT_EQ(slots(0), 1);
    EXPECT_EQ(slotText(0, 0), c.label);
    // The reveal must end before the next tap can close the box. Left open, it would take the
    // first tap of the next case as a closing one.
    seconds(1.5);
    manager->OnLootboxButtonClicked(0);
    frames(1);
    view->SetActive(false);
  }
}

// The activated look needs both the saved flag and a video at hand. A tap on a set flag clears it
// even without a video, while a tap on a cleared one sets it only if a video is available and
// otherwise opens the no-video panel.
TEST_F(Lootboxes, TheSwitchLooksAndFlips) {
  struct Case {
    bool flag, available;
    bool lookAtEnable;  // activated look when the view opens
    bool flagAfterTap, lookAfterTap, panelAfterTap;
  };
  const Case cases[] = {{true, true, true, false, false, false},
                        {false, true, false, true, true, false},
                        {true, false, false, false, false, false},
                        {false, false, false, false, false, true}};
  GameObject* on = manager->doubleLootboxRewardActivatedBeforeButtonText.get();
  GameObject* off = manager->doubleLootboxRewardDeactivatedBeforeButtonText.get();
  for (const Case& c : cases) {
    prefs().SetDoubleLootboxActivated(c.flag);
    ads->available = c.available;
    // Hidden again for each case, so that the check after the tap can't see a panel left from an
    // earlier one.
    noVideo->SetActive(false);
    openView();
    EXPECT_EQ(on->activeSelf(), c.lookAtEnable);
    EXPECT_EQ(off->activeSelf(), !c.lookAtEnable);
    EXPECT_EQ(prefs().GetDoubleLootboxActivated(), c.flag) << "the look alone changes no flag";
    manager->ToggleDoubleLootboxRewardActivation();
    EXPECT_EQ(prefs().GetDoubleLootboxActivated(), c.flagAfterTap);
    EXPECT_EQ(on->activeSelf(), c.lookAfterTap);
    EXPECT_EQ(noVideo->activeSelf(), c.panelAfterTap);
    // Switched off so that the next openView enables the view afresh and it works out its look
    // from the new flag and ads.
    view->SetActive(false);
  }
}

}  // namespace
}  // namespace leap
