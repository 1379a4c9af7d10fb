/*
 * Runs the lootbox view from tap to reveal. A tap either closes the open box or opens an owned
 * one, if need be after a rewarded video whose result sets the multiplier. OpenLootbox then takes
 * the box from the saved count, credits the drawn items, builds hidden slots for them and locks
 * the navigation; the animation, or a direct call when there is none, starts LootboxHandler, which
 * uncovers the slots and calls Unlock. The box stays open until the next tap resets it. A report
 * section at the end mirrors this state as JSON.
 */
#include "game/meta/LootboxManager.hpp"

#include <nlohmann/json.hpp>

#include "engine/app/App.hpp"
#include "engine/app/Report.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Services.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Animator.hpp"
#include "engine/services/Advertising.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/ScrollSnapRect.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/MenuManager.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"
#include "game/meta/Vocabulary.hpp"
#include "game/online/RewardedVideo.hpp"

namespace leap {

namespace {
void show(Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
// Reads the saved amount through one member pointer and writes the sum through the other, so with
// 40 saved and n = 10 the setter receives 50.
void addTo(PlayerPrefsHandler& p, int (PlayerPrefsHandler::*get)(), bool (PlayerPrefsHandler::*set)(int), int n) {
  (p.*set)((p.*get)() + n);
}
}  // namespace

// --- the view ---

void LootboxManager::Awake() {
  // Tier order, matching the cases in table() and the names below. The loaded set is moved in by
  // index, so changing the order here would give a tier another tier's items.
  std::vector<LootboxItem>* tables[] = {&itemsBronze, &itemsSilver, &itemsGold, &itemsPlatinum, &itemsDiamond};
  if (!itemTables.empty()) {
    ContentError error;
    // The five tables are replaced together or not at all: when loading fails, the lists set
    // through the registered fields stay in use.
    if (auto set = loadLootboxTables(itemTables, &error))
      for (size_t i = 0; i < 5; ++i) *tables[i] = std::move((*set)[i]);
    else
      logError("lootbox tables unusable: ", error.message());
  }
  const char* names[] = {"itemsBronze", "itemsSilver", "itemsGold", "itemsPlatinum", "itemsDiamond"};
  for (int i = 0; i < 5; ++i)
    if (tables[i]->empty())
      logError("LootboxManager on '", gameObject().name(), "': ", names[i], " holds no item; its boxes stay shut");
}

// The doubling look needs both the saved switch and an available video. Only the look follows
// availability here; the saved switch is left as it is.
void LootboxManager::OnEnable() {
  const bool available = Advertising::platform().isRewardedVideoAvailable();
  showDoubleLook(available && PlayerPrefsHandler::Instance().GetDoubleLootboxActivated());
  if (lootboxSound) {
    // The source is kept because OnDisable has to stop this loop and destroy its object.
    AudioSource* s = SoundManager::Instance().PlayLoopSound(lootboxSound, transform(), AudioChannel::Effect, 0, false, 20);
    loopSound = Ref<AudioSource>(s);
  }
  // Counts are read again at each enabling, so boxes gained while the view was closed show up.
  for (LootboxTier t : kAllLootboxTiers) refreshCount(savedNumber(t));
}

void LootboxManager::OnDisable() {
  if (AudioSource* s = loopSound.get()) {
    s->Stop();
    Destroy(&s->gameObject());
  }
  loopSound = {};
}

// A tier without a text, or a number outside the list, is passed over, so the view works with
// fewer labels than tiers.
void LootboxManager::refreshCount(int lootbox) {
  if (lootbox < 0 || lootbox >= static_cast<int>(lootboxAmountTexts.size())) return;
  if (Text* t = lootboxAmountTexts[static_cast<size_t>(lootbox)].get())
    t->text = std::to_string(PlayerPrefsHandler::Instance().GetLootboxAmount(lootbox));
}

// The checks run in order: busy states first, then closing, then ownership. Closing comes before
// the count check so that an open box can be closed even when it was the last one owned.
void LootboxManager::OnLootboxButtonClicked(int lootbox) {
  if (locked_ || waitingForVideo_) return;
  if (ScrollRect* s = scrollRect.get(); s && !s->enabled()) return;
  if (lootboxOpened) {
    // The box that is open is the one to close, whichever page the tap came from.
    resetBox(currentLootbox);
    // This tap is used up by closing. With box 2 open, a tap on box 0 only resets box 2; opening
    // box 0 takes another tap.
    return;
  }
  if (PlayerPrefsHandler::Instance().GetLootboxAmount(lootbox) <= 0) return;
  if (table(lootbox).empty()) return;  // logged at Awake; the box stays owned
  // Stored before the video is asked for, because both video handlers open currentLootbox and not
  // the number of the tap.
  currentLootbox = lootbox;
  // Without the switch or without a video the box opens at once with single amounts; nothing is
  // asked of the player.
  if (!PlayerPrefsHandler::Instance().GetDoubleLootboxActivated() ||
      !Advertising::platform().isRewardedVideoAvailable()) {
    OpenLootbox(lootbox, false);
    return;
  }
  // Set before Press so that a handler running inside that call clears it for good. While it is
  // set, further taps are ignored and no second video can be requested for the same box.
  waitingForVideo_ = true;
  Ref<LootboxManager> self(this);
  RewardedVideo::Handlers h;
  // No video could be shown after all, so the box still opens with single amounts, and neither
  // completion nor skip is reported.
  h.onUnavailable = [self] {
    if (LootboxManager* me = self.get()) {
      me->waitingForVideo_ = false;
      me->OpenLootbox(me->currentLootbox, false);
    }
  };
  h.onAnswer = [self](bool completed) {
    if (LootboxManager* me = self.get()) me->OnCompleteVideo(completed);
  };
  RewardedVideo::Press(*this, kVideoPlace, std::move(h));
}

// Both answers open the box; a skipped video costs only the doubling. The waiting flag falls
// first, so it cannot outlast the answer.
void LootboxManager::OnCompleteVideo(bool completed) {
  waitingForVideo_ = false;
  if (completed) RewardedVideo::SendAdComplete(kVideoPlace);
  else RewardedVideo::SendAdSkip(kVideoPlace);
  OpenLootbox(currentLootbox, completed);
}

// Puts a box back to its closed state: the slots go, the animator returns to idle and the list of
// opened items is emptied. The credited items are not touched, as they were saved on opening.
void LootboxManager::resetBox(int lootbox) {
  if (lootbox >= 0 && lootbox < static_cast<int>(lootboxItemsParent.size()))
    if (GameObject* parent = lootboxItemsParent[static_cast<size_t>(lootbox)].get())
      for (Transform* c : std::vector<Transform*>(parent->transform().children())) Destroy(&c->gameObject());
  if (Animator* a = animator(lootbox)) {
    // A trigger still pending would start the open clip again from the idle state, with no box
    // spent.
    a->ResetTrigger("open");
    a->Play("LootboxIdleAnimation");
  }
  lootboxOpened = false;
  opened_.clear();
}

Animator* LootboxManager::animator(int lootbox) const {
  if (lootbox < 0 || lootbox >= static_cast<int>(lootboxAnimators.size())) return nullptr;
  return lootboxAnimators[static_cast<size_t>(lootbox)].get();
}

// Keeps four things in step: the flag that blocks taps, the home button, the scrolling and the
// page buttons. Each call with true needs a later Unlock, or the player stays stuck in this view.
void LootboxManager::lock(bool on) {
  locked_ = on;
  show(homeButton, !on);
  if (ScrollRect* s = scrollRect.get()) {
    // Ends any leftover glide, so the pages rest where they are while scrolling is off and do not
    // move on when it returns.
    s->stopMovement();
    s->setEnabled(!on);
  }
  if (ScrollSnapRect* snap = scrollSnapRect.get()) snap->ShowButtons(!on);
}

// Spends one box and pays out before anything is shown: with 3 owned, the count is saved as 2, the
// items are credited, and only then does the animation start. Leaving during the reveal therefore
// loses nothing.
void LootboxManager::OpenLootbox(int lootbox, bool doubleReward) {
  const int multiplier = doubleReward ? 2 : 1;
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  // Checked again although the tap did so, since a whole video may lie between the two and this
  // method is public. Returning here leaves the count and the lock untouched.
  if (prefs.GetLootboxAmount(lootbox) <= 0 || table(lootbox).empty()) return;
  prefs.SetLootboxAmount(lootbox, prefs.GetLootboxAmount(lootbox) - 1);
  refreshCount(lootbox);
  lock(true);
  lootboxOpened = true;
  currentLootbox = lootbox;
  GameObject* parent = lootbox >= 0 && lootbox < static_cast<int>(lootboxItemsParent.size())
                           ? lootboxItemsParent[static_cast<size_t>(lootbox)].get()
                           : nullptr;
  // Drawn once before the loop; in the loop condition it would be rolled anew on each pass.
  const int n = GetItemCount(lootbox);
  opened_.clear();
  for (int i = 0; i < n; ++i) {
    // Draws are independent, so one box can hold the same item twice, and each copy is credited.
    const LootboxItem item = GetRandomLootboxItem(lootbox);
    ClaimLootboxItem(item, multiplier);
    // Recorded before the slot is made, so an item that gets no slot for want of a template or
    // parent is still credited and listed, with an empty slot reference.
    opened_.push_back({item, multiplier, {}});
    GameObject* templ = lootboxItemPrefab.get();
    if (!templ || !parent) continue;
    GameObject* slot = Instantiate(*templ, {0, 0, 0}, {}, &parent->transform());
    if (!slot) continue;
    slot->setName("Item" + std::to_string(i));
    slot->SetActive(true);
    opened_.back().slot = Ref<GameObject>(slot);
    fillSlot(*slot, item, multiplier);
  }
  Animator* a = animator(lootbox);
  // The trigger is tested first because the reveal, and with it the unlocking, hangs on the open
  // clip. An animator that cannot open would leave the view locked.
  if (a && a->HasParameter("open")) {
    a->SetTrigger("open");  // its open clip ends by calling the handler's OpenItems
    return;
  }
  if (a) logError("LootboxManager: the tier ", lootbox, " box's animator has no trigger \"open\"; revealing at once");
  LootboxHandler* handler = lootbox >= 0 && lootbox < static_cast<int>(lootboxHandlers.size())
                                ? lootboxHandlers[static_cast<size_t>(lootbox)].get()
                                : nullptr;
  // With no handler there is nobody to call Unlock later, so the lock is lifted here.
  if (handler) handler->OpenItems();
  else Unlock();
}

// Builds the hidden content of one slot. The first child is the part uncovered later; the picture
// goes under that part's second child, or under the part itself if it has fewer than two children.
void LootboxManager::fillSlot(GameObject& slot, const LootboxItem& item, int multiplier) {
  if (slot.transform().childCount() == 0) return;
  GameObject& reveal = slot.transform().child(0)->gameObject();
  reveal.SetActive(false);
  Transform* holder = reveal.transform().childCount() > 1 ? reveal.transform().child(1) : &reveal.transform();
  Transform* labels = holder;
  if (item.prefab.valid()) {
    if (GameObject* picture = Instantiate(item.prefab, {0, 0, 0}, {}, holder)) {
      picture->setName("item");
      picture->transform().setLocalPosition({0, 0, 0});
      // Labels hang on the picture's first child when it has one, so a prefab can decide where its
      // amount sits; otherwise on the picture. Without a picture they go straight into the holder.
      labels = picture->transform().childCount() > 0 ? picture->transform().child(0) : &picture->transform();
    }
  }
  auto label = [&](Ref<GameObject>& templ, const std::string& amount) {
    GameObject* t = templ.get();
    if (!t) return;
    if (GameObject* l = Instantiate(*t, {0, 0, 0}, {}, labels)) {
      l->SetActive(true);
      if (Text* text = l->GetComponentInChildren<Text>(true)) text->text = amount;
    }
  };
  label(lootboxItemWinAmountPrefab, amountText(item, multiplier));
  // The single amount is added only for a doubled item: a value of 3 shows "X 6" with "X 3" beside
  // it.
  if (multiplier != 1) label(lootboxOldItemWinAmountPrefab, amountText(item, 1));
}

// Only the navigation is released. lootboxOpened stays true, so the items remain in view until the
// next tap closes the box.
void LootboxManager::Unlock() {
  lock(false);
}

std::string LootboxManager::amountText(const LootboxItem& item, int multiplier) {
  return "X " + std::to_string(item.value * multiplier);
}

// The upper bound is exclusive, as the index draw in GetRandomLootboxItem relies on: tier 0 gives
// 1 or 2 items, tier 1 gives 2 or 3, tier 2 gives 3 or 4, tier 3 gives 3 to 5 and the last tier 4
// or 5.
int LootboxManager::GetItemCount(int lootbox) const {
  switch (lootbox) {
    case 0: return Random::range(1, 3);
    case 1: return Random::range(2, 4);
    case 2: return Random::range(3, 5);
    case 3: return Random::range(3, 6);
    default: return Random::range(4, 6);
  }
}

// A number outside 0 to 3 falls to the last table, so the method always has a list to return by
// reference.
const std::vector<LootboxItem>& LootboxManager::table(int lootbox) const {
  switch (lootbox) {
    case 0: return itemsBronze;
    case 1: return itemsSilver;
    case 2: return itemsGold;
    case 3: return itemsPlatinum;
    default: return itemsDiamond;
  }
}

LootboxItem LootboxManager::GetRandomLootboxItem(int lootbox) const {
  const std::vector<LootboxItem>& items = table(lootbox);
  if (items.empty()) return {0, LootboxItemType::COINS};  // reported at load; grants nothing
  // Rows carry no weight in this draw; listing an item in two rows is the way to make it come up
  // more often.
  return items[static_cast<size_t>(Random::range(0, static_cast<int>(items.size())))];
}

// Writes straight to the saved preferences and needs no view, hence static. A new item type needs
// a case here, or it would be shown and never credited.
void LootboxManager::ClaimLootboxItem(const LootboxItem& item, int multiplier) {
  using P = PlayerPrefsHandler;
  P& p = P::Instance();
  const int n = item.value * multiplier;
  // Also ends the call for the zero item that stands in for an empty table, before any preference
  // is written.
  if (n == 0) return;
  switch (item.lootboxType) {
    case LootboxItemType::COINS:
      // Coins raise two saved counters by the same n, the total and the current amount, while the
      // other types have one each.
      addTo(p, &P::GetCoinsTotal, &P::SetCoinsTotal, n);
      addTo(p, &P::GetCoins, &P::SetCoins, n);
      break;
    case LootboxItemType::DIAMONDS: addTo(p, &P::GetDiamonds, &P::SetDiamonds, n); break;
    case LootboxItemType::HEARTS: addTo(p, &P::GetHearts, &P::SetHearts, n); break;
    case LootboxItemType::GREEN_ARROW: addTo(p, &P::GetAmmo, &P::SetAmmo, n); break;
    case LootboxItemType::COIN_GRAVITY: addTo(p, &P::GetItemGravityCoinsAmount, &P::SetItemGravityCoinsAmount, n); break;
    case LootboxItemType::FEATHER: addTo(p, &P::GetItemFeatherAmount, &P::SetItemFeatherAmount, n); break;
    case LootboxItemType::FREEZE: addTo(p, &P::GetItemFreezeAmount, &P::SetItemFreezeAmount, n); break;
    case LootboxItemType::MAGNET: addTo(p, &P::GetItemMagnetAmount, &P::SetItemMagnetAmount, n); break;
    case LootboxItemType::SHIELD: addTo(p, &P::GetItemShieldAmount, &P::SetItemShieldAmount, n); break;
    case LootboxItemType::SPEED: addTo(p, &P::GetItemSpeedAmount, &P::SetItemSpeedAmount, n); break;
    case LootboxItemType::TIME: addTo(p, &P::GetItemPlusTimeAmount, &P::SetItemPlusTimeAmount, n); break;
    case LootboxItemType::SUPER: addTo(p, &P::GetItemSuperAmount, &P::SetItemSuperAmount, n); break;
  }
}

// Changes the look only and never the saved switch. A sprite that is not set leaves the button's
// present picture, and of the two texts before the button exactly one is switched on.
void LootboxManager::showDoubleLook(bool activated) {
  const Color c = activated ? doubleLootboxRewardActivatedColor : doubleLootboxRewardDeactivatedColor;
  if (Image* img = doubleLootboxRewardButtonImage.get()) {
    const SpriteRef& s = activated ? doubleLootboxRewardActivatedButtonSprite : doubleLootboxRewardDeactivatedButtonSprite;
    if (s) img->sprite = s;
  }
  if (Text* t = doubleLootboxRewardButtonText.get()) t->color = c;
  if (Text* t = doubleLootboxRewardAdText.get()) t->color = c;
  show(doubleLootboxRewardActivatedBeforeButtonText, activated);
  show(doubleLootboxRewardDeactivatedBeforeButtonText, !activated);
}

// With a video available the switch simply flips. Without one it can only be turned off: if it is
// off, the panel explains the refusal and nothing is saved; if it is on, off is saved and shown.
void LootboxManager::ToggleDoubleLootboxRewardActivation() {
  SoundManager::Instance().PlayButtonSound();
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  const bool on = prefs.GetDoubleLootboxActivated();
  if (Advertising::platform().isRewardedVideoAvailable()) {
    prefs.SetDoubleLootboxActivated(!on);
    showDoubleLook(!on);
    return;
  }
  if (!on) {
    show(noVideosForDoubleLootboxRewardAviablePanel, true);
    return;
  }
  prefs.SetDoubleLootboxActivated(false);
  showDoubleLook(false);
}

void LootboxManager::CloseNoVideosForDoubleLootboxRewardAviablePanel() {
  SoundManager::Instance().PlayButtonSound();
  show(noVideosForDoubleLootboxRewardAviablePanel, false);
}

// --- the reveal ---

void LootboxHandler::OpenItems() {
  // A second call during a reveal, such as a repeated animation event, is dropped; two coroutines
  // would uncover the same slots side by side and unlock early.
  if (revealing_) return;
  revealing_ = true;
  StartCoroutine("Open", Open());
}

// Gathers the slots as Refs up front, because the routine sleeps between items and a slot may be
// destroyed meanwhile; such a slot is skipped without a wait. With no slots it unlocks at once.
Routine LootboxHandler::Open() {
  std::vector<Ref<GameObject>> slots;
  if (GameObject* parent = lootboxItemsParent.get())
    for (Transform* c : parent->transform().children()) slots.emplace_back(&c->gameObject());
  for (Ref<GameObject>& slot : slots) {
    GameObject* s = slot.get();
    if (!s || s->transform().childCount() == 0) continue;
    s->transform().child(0)->gameObject().SetActive(true);
    if (!audioClips.empty()) {
      const AudioClipRef& clip = audioClips[static_cast<size_t>(Random::range(0, static_cast<int>(audioClips.size())))];
      SoundManager& sm = SoundManager::Instance();
      if (clip) sm.PlaySound(clip, sm.transform(), AudioChannel::Effect, 0, false, 20);
    }
    // Real time keeps the pace even when game time is slowed or stopped. The wait also follows the
    // last item, so three items unlock the view about three seconds after the start.
    co_await WaitForSecondsRealtime(1.0);
  }
  revealing_ = false;
  if (LootboxManager* m = manager.get()) m->Unlock();
}

// --- the report ---

namespace {
// The lootbox view as a player sees it: the page, the counts, and the open box's items as they show.
nlohmann::json lootboxSection() {
  // Each step down to the manager may be missing, for instance outside the menu; the section is
  // then JSON null.
  MenuManager* menu = MenuManager::current();
  GameObject* view = menu ? menu->lootboxContent.get() : nullptr;
  LootboxManager* m = view ? view->GetComponent<LootboxManager>() : nullptr;
  if (!m) return nullptr;
  nlohmann::json owned = nlohmann::json::array();
  for (LootboxTier t : kAllLootboxTiers) owned.push_back(PlayerPrefsHandler::Instance().GetLootboxAmount(savedNumber(t)));
  // Made an array explicitly, so that a closed box reports an empty list and not null.
  nlohmann::json items = nlohmann::json::array();
  for (const LootboxManager::OpenedItem& o : m->openedItems()) {
    GameObject* slot = o.slot.get();
    // The slot may be active while its first child is still hidden, so both are tested; an item
    // counts as shown only once the handler has uncovered it.
    const bool shown = slot && slot->activeInHierarchy() && slot->transform().childCount() > 0 &&
                       slot->transform().child(0)->gameObject().activeSelf();
    // "amount" is what was credited and "single" the undoubled value, null when nothing was
    // doubled: 25 doubled gives 50 and 25.
    items.push_back({{"kind", lootboxItemTypeName(o.item.lootboxType)},
                     {"amount", o.item.value * o.multiplier},
                     {"single", o.multiplier != 1 ? nlohmann::json(o.item.value) : nlohmann::json(nullptr)},
                     {"shown", shown}});
  }
  ScrollSnapRect* pages = m->scrollSnapRect.get();
  return {{"page", pages ? nlohmann::json(pages->currentPage()) : nlohmann::json(nullptr)},
          {"owned", owned},
          {"opened", m->lootboxOpened},
          {"box", m->lootboxOpened ? nlohmann::json(m->currentLootbox) : nlohmann::json(nullptr)},
          {"locked", m->locked()},
          {"items", items}};
}

// Initialising this constant runs the registration during static start-up; the comma expression
// discards the hook call's result and yields true.
[[maybe_unused]] const bool kLootboxReport =
    (App::addStartupHook([](World&, const AppOptions&) { Report::addSection("lootbox", lootboxSection); }), true);
}  // namespace

// --- registration ---

LEAP_REGISTER(LootboxManager) {
  using L = LootboxManager;
  r.field("lootboxSound", &L::lootboxSound);
  r.field("lootboxAnimators", &L::lootboxAnimators);
  r.field("lootboxItemsParent", &L::lootboxItemsParent);
  r.field("lootboxHandlers", &L::lootboxHandlers);
  r.field("lootboxItemPrefab", &L::lootboxItemPrefab);
  r.field("lootboxItemWinAmountPrefab", &L::lootboxItemWinAmountPrefab);
  r.field("lootboxOldItemWinAmountPrefab", &L::lootboxOldItemWinAmountPrefab);
  // When this is set and loads, its contents replace the five lists registered next.
  r.field("itemTables", &L::itemTables);
  r.field("itemsBronze", &L::itemsBronze);
  r.field("itemsSilver", &L::itemsSilver);
  r.field("itemsGold", &L::itemsGold);
  r.field("itemsPlatinum", &L::itemsPlatinum);
  r.field("itemsDiamond", &L::itemsDiamond);
  r.field("lootboxAmountTexts", &L::lootboxAmountTexts);
  r.field("scrollRect", &L::scrollRect);
  r.field("scrollSnapRect", &L::scrollSnapRect);
  r.field("homeButton", &L::homeButton);
  r.field("doubleLootboxRewardActivatedBeforeButtonText", &L::doubleLootboxRewardActivatedBeforeButtonText);
  r.field("doubleLootboxRewardActivatedColor", &L::doubleLootboxRewardActivatedColor);
  r.field("doubleLootboxRewardActivatedButtonSprite", &L::doubleLootboxRewardActivatedButtonSprite);
  r.field("doubleLootboxRewardDeactivatedBeforeButtonText", &L::doubleLootboxRewardDeactivatedBeforeButtonText);
  r.field("doubleLootboxRewardDeactivatedColor", &L::doubleLootboxRewardDeactivatedColor);
  r.field("doubleLootboxRewardDeactivatedButtonSprite", &L::doubleLootboxRewardDeactivatedButtonSprite);
  r.field("doubleLootboxRewardButtonText", &L::doubleLootboxRewardButtonText);
  r.field("doubleLootboxRewardButtonImage", &L::doubleLootboxRewardButtonImage);
  r.field("noVideosForDoubleLootboxRewardAviablePanel", &L::noVideosForDoubleLootboxRewardAviablePanel);
  r.field("doubleLootboxRewardAdText", &L::doubleLootboxRewardAdText);
  r.method("OnLootboxButtonClicked", &L::OnLootboxButtonClicked);
  r.method("ToggleDoubleLootboxRewardActivation", &L::ToggleDoubleLootboxRewardActivation);
  r.method("CloseNoVideosForDoubleLootboxRewardAviablePanel", &L::CloseNoVideosForDoubleLootboxRewardAviablePanel);
}

LEAP_REGISTER(LootboxHandler) {
  r.field("lootboxItemsParent", &LootboxHandler::lootboxItemsParent);
  r.field("audioClips", &LootboxHandler::audioClips);
  r.field("manager", &LootboxHandler::manager);
  // The open clip reaches the reveal by this name. If the two stopped matching, the slots would
  // stay hidden and the view locked.
  r.method("OpenItems", &LootboxHandler::OpenItems);
}

}  // namespace leap
