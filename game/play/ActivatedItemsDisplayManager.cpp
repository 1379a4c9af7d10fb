/*
 * Runs the in-level item bar: it shows the chosen items with their stock, spends one on a click
 * and drains a radial image while a timed effect lasts. The image's fillAmount doubles as state:
 * exactly 1 means ready, anything less means running or used up. The badge marks an item chosen
 * for the level, whose button stays after the effect; an icon without a badge is there for the
 * length of the effect. Through kind() each item maps to its own member fields, so spend,
 * activateDisplay, deActivateDisplay and FixedUpdate serve the kinds with one body each. Awake
 * must find the images before Start sets their fill.
 */
#include "game/play/ActivatedItemsDisplayManager.hpp"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Registry.hpp"
#include "engine/core/World.hpp"
#include "engine/services/Analytics.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"
#include "game/meta/Vocabulary.hpp"
#include "game/play/CoinsManager.hpp"
#include "game/play/LevelInformation.hpp"
#include "game/play/Pickups.hpp"
#include "game/play/Player.hpp"
#include "game/play/PowerUps.hpp"
#include "game/play/TimeManager.hpp"

namespace leap {
namespace {

// Returns the wired object, or searches the scene for one, inactive objects included, and keeps it
// in the field so that later calls need no search. The result can still be null when the level has
// none, which is why callers test it.
template <typename T> T* orLevels(Ref<T>& field) {
  if (!field) field = Ref<T>(FindObjectOfType<T>(true));
  return field.get();
}

// The six timed kinds, in the order the bar draws them.
constexpr Item kTimed[] = {Item::Shield, Item::Super, Item::Feather, Item::Speed, Item::Freeze, Item::Magnet};
// All eight, in the bar's order from left to right.
constexpr Item kBarOrder[] = {Item::Shield, Item::Super,  Item::Feather,  Item::Speed,
                              Item::Freeze, Item::Magnet, Item::PlusTime, Item::GravityCoins};

// The stock is read from the saved preferences each time and not cached here, so the store remains
// the one source for it.
int savedStock(PlayerPrefsHandler& s, Item item) {
  switch (item) {
    case Item::PlusTime: return s.GetItemPlusTimeAmount();
    case Item::GravityCoins: return s.GetItemGravityCoinsAmount();
    case Item::Super: return s.GetItemSuperAmount();
    case Item::Speed: return s.GetItemSpeedAmount();
    case Item::Shield: return s.GetItemShieldAmount();
    case Item::Magnet: return s.GetItemMagnetAmount();
    case Item::Freeze: return s.GetItemFreezeAmount();
    case Item::Feather: return s.GetItemFeatherAmount();
  }
  // Reached just by a value outside the enumeration; a stock of 0 makes spend refuse it.
  return 0;
}

// The counterpart of savedStock: a new item needs a case in both, or it would be read from one
// place and never written back.
void setSavedStock(PlayerPrefsHandler& s, Item item, int amount) {
  switch (item) {
    case Item::PlusTime: s.SetItemPlusTimeAmount(amount); break;
    case Item::GravityCoins: s.SetItemGravityCoinsAmount(amount); break;
    case Item::Super: s.SetItemSuperAmount(amount); break;
    case Item::Speed: s.SetItemSpeedAmount(amount); break;
    case Item::Shield: s.SetItemShieldAmount(amount); break;
    case Item::Magnet: s.SetItemMagnetAmount(amount); break;
    case Item::Freeze: s.SetItemFreezeAmount(amount); break;
    case Item::Feather: s.SetItemFeatherAmount(amount); break;
  }
}

// Looks at the object's own flag and not at its parents', so an icon counts as shown even while
// the whole bar is hidden. A missing object counts as hidden.
bool shown(const Ref<GameObject>& o) {
  const GameObject* g = o.get();
  return g && g->activeSelf();
}

// Calls SetActive just on a real change, so repeated calls cause no needless switching.
void setShown(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get(); g && g->activeSelf() != on) g->SetActive(on);
}

}  // namespace

// Gathers pointers to one item's icon, badge, count label, radial image, duration and elapsed
// time, in that order. They point into this object, so writing through them changes the members.
// PlusTime and GravityCoins act at once and have null for the last three; code that may meet them
// has to test image before using it.
ActivatedItemsDisplayManager::Kind ActivatedItemsDisplayManager::kind(Item item) {
  switch (item) {
    case Item::Shield: return {&shieldIcon, &shieldNumberBadge, &shieldCountText, &shieldImage, &shieldTime, &shieldTimeElapsed};
    case Item::Super: return {&superIcon, &superNumberBadge, &superCountText, &superImage, &superTime, &superTimeElapsed};
    case Item::Feather:
      return {&featherIcon, &featherNumberBadge, &featherCountText, &featherImage, &featherTime, &featherTimeElapsed};
    case Item::Speed: return {&speedIcon, &speedNumberBadge, &speedCountText, &speedImage, &speedTime, &speedTimeElapsed};
    case Item::Freeze: return {&iceIcon, &iceNumberBadge, &iceCountText, &iceImage, &iceTime, &iceTimeElapsed};
    case Item::Magnet: return {&magnetIcon, &magnetNumberBadge, &magnetCountText, &magnetImage, &magnetTime, &magnetTimeElapsed};
    case Item::PlusTime: return {&moreTimeIcon, &moreTimeNumberBadge, &moreTimeCountText, nullptr, nullptr, nullptr};
    case Item::GravityCoins: return {&gravityIcon, &gravityNumberBadge, &gravityCountText, nullptr, nullptr, nullptr};
  }
  return {&gravityIcon, &gravityNumberBadge, &gravityCountText, nullptr, nullptr, nullptr};
}

// The button's radial image: its own, or a child's, whichever is the first filled one (a button may draw a frame
// and a dimmed picture beneath the draining one).
static Image* radialImageOf(GameObject& icon) {
  // The button's own image wins over its children's. Just direct children are searched, in their
  // order, and an image that is not of the Filled type is passed over because fillAmount would not
  // show on it.
  if (auto* own = icon.GetComponent<Image>(); own && own->type == Image::Type::Filled) return own;
  for (Transform* child : icon.transform().children())
    if (auto* image = child->gameObject().GetComponent<Image>(); image && image->type == Image::Type::Filled) return image;
  return nullptr;
}

void ActivatedItemsDisplayManager::Awake() {
  // The radial images are not among the registered fields, so this loop is where they get their
  // value. A button without a filled image leaves its field as it was; FixedUpdate then skips the
  // item, and spend refuses it.
  for (Item item : kTimed) {
    Kind k = kind(item);
    if (GameObject* icon = k.icon->get())
      if (Image* image = radialImageOf(*icon)) *k.image = Ref<Image>(image);
  }
}

// Puts the saved stock on all eight labels and hides all badges, then lets LoadPlayerPrefs bring
// back those of the chosen items. The other way round, the chosen items would lose their badges
// too.
void ActivatedItemsDisplayManager::Start() {
  PlayerPrefsHandler& store = PlayerPrefsHandler::Instance();
  for (Item item : kBarOrder) {
    Kind k = kind(item);
    if (Text* count = k.count->get()) count->text = std::to_string(savedStock(store, item));
    setShown(*k.badge, false);
  }
  LoadPlayerPrefs();
}

// Turns on the items in the four selection slots and marks the timed ones as ready. It switches
// nothing off, so calling it again after a changed selection adds items but removes none.
void ActivatedItemsDisplayManager::LoadPlayerPrefs() {
  PlayerPrefsHandler& store = PlayerPrefsHandler::Instance();
  const std::string slots[] = {store.GetSelectedLevelItems1(), store.GetSelectedLevelItems2(),
                               store.GetSelectedLevelItems3(), store.GetSelectedLevelItems4()};
  for (const std::string& slot : slots) {
    // An empty slot is a normal case: the player may choose fewer than four items.
    if (slot.empty()) continue;
    const std::optional<Item> item = itemFromIdentifier(slot);
    // An identifier that names no known item is ignored, and the remaining slots are still read.
    if (!item) continue;
    Kind k = kind(*item);
    setShown(*k.icon, true);
    setShown(*k.badge, true);
    // PlusTime and GravityCoins have no radial image, hence the test of the pointer before it is
    // followed.
    if (Image* image = k.image ? k.image->get() : nullptr) image->fillAmount = 1;
  }
  // Done once after the loop, when the final number of visible icons is known.
  arrangeIcons();
}

// Drains the running items in fixed steps. With a time of 8 and 2 seconds elapsed the fill is 1 -
// 2 / 8 = 0.75. At the end it stops at 0 and waits there, since hiding or refilling the icon is
// left to deActivateDisplay.
void ActivatedItemsDisplayManager::FixedUpdate() {
  const float step = Time::fixedDeltaTime();
  for (Item item : kTimed) {
    Kind k = kind(item);
    // Safe to follow without a null test because the loop covers just the timed kinds, which have
    // an image field in kind().
    Image* image = k.image->get();
    if (!image || !shown(*k.icon)) continue;
    // Comparing a float for equality works here because ready is always written as the literal 1
    // and not computed. Without this line a chosen item would start draining before it was used.
    if (shown(*k.badge) && image->fillAmount == 1) continue;  // a chosen item that is ready
    *k.elapsed += step;
    // A report of no time left is switched off in the same breath; until then it draws as empty.
    image->fillAmount = *k.time > 0 ? std::max(0.0f, 1 - *k.elapsed / *k.time) : 0.0f;
  }
}

// ---------------------------------------------------------------------------------------------------- spending

void ActivatedItemsDisplayManager::spend(Item item) {
  // The order is check, effect, payment, feedback. A refused click returns before any of it and
  // changes nothing: no stock is taken, no sound plays and no event is sent.
  PlayerPrefsHandler& store = PlayerPrefsHandler::Instance();
  Kind k = kind(item);
  const int stock = savedStock(store, item);
  // Only a stock above 0 is spent: a negative one (damaged or cloud data) would otherwise never run out.
  if (stock <= 0) return;
  // Timed items must be ready. While one of the kind is running, whether spent or picked up, its
  // fill is below 1 and the click is ignored, so a second unit is not wasted on an effect that
  // already runs. The two instant items skip this test and can be spent again at once.
  if (k.image) {
    const Image* image = k.image->get();
    if (!image || image->fillAmount != 1) return;
  }
  // Each case hands the effect to its own manager, with strength or duration taken from the item's
  // upgrade data.
  switch (item) {
    case Item::Shield:
      if (auto* h = orLevels(itemShieldHandler))
        h->ActivateShield(ownedItemValue(shieldUpgradeData, item, ItemAttribute::Duration));
      break;
    case Item::Super:
      if (auto* h = orLevels(itemSuperHandler))
        h->ActivateSuper(ownedItemValue(superUpgradeData, item, ItemAttribute::Duration));
      break;
    case Item::Feather:
      if (auto* h = orLevels(itemFeatherHandler))
        h->ActivateFeather(2, ownedItemValue(featherUpgradeData, item, ItemAttribute::Duration));
      break;
    case Item::Speed:
      if (auto* h = orLevels(itemSpeedHandler))
        h->ActivateSpeed(ownedItemValue(speedUpgradeData, item, ItemAttribute::Speed),
                         ownedItemValue(speedUpgradeData, item, ItemAttribute::Duration));
      break;
    case Item::Freeze:
      if (auto* h = orLevels(enemyManager))
        h->FreezeAllEnemies(ownedItemValue(freezeUpgradeData, item, ItemAttribute::Duration));
      break;
    case Item::Magnet:
      if (auto* h = orLevels(itemGrabberMagnet))
        h->ActivateMagnet(ownedItemValue(magnetUpgradeData, item, ItemAttribute::Duration));
      break;
    case Item::PlusTime:
      if (auto* h = orLevels(timeManager))
        h->IncreaseTime(wholeSeconds(ownedItemValue(plusTimeUpgradeData, item, ItemAttribute::Amount)));
      break;
    case Item::GravityCoins:
      if (auto* h = orLevels(coinsManager)) {
        // Coins are drawn in around the hero's position; if no hero is found, the zero vector
        // stands in as the centre.
        const Player* hero = orLevels(player);
        h->ApplyGravityToCoins(hero ? hero->transform().position().xy() : Vec2{},
                               ownedItemValue(gravityUpgradeData, item, ItemAttribute::Radius));
      }
      break;
  }
  // Uses the stock read at the top: with 3 units, 2 is saved here and the label below shows "2".
  // Since stock is above 0 at this point, the saved value cannot become negative.
  setSavedStock(store, item, stock - 1);
  if (Text* count = k.count->get()) count->text = std::to_string(stock - 1);
  if (audioClipActivation)
    SoundManager::Instance().PlaySound(audioClipActivation, transform(), AudioChannel::Effect, 0, false, 20);
  // The level number goes into the event as text, with "0" when the scene has no LevelInformation.
  const LevelInformation* level = orLevels(levelInformation);
  Analytics::itemSpent("soft", "level", 1, std::string(itemIdentifier(item)), "items",
                       std::to_string(level ? level->GetLevelNr() : 0));
}

// The eight click handlers exist so that each button has a method without arguments to call; the
// work is in spend.
void ActivatedItemsDisplayManager::OnShieldItemClick() { spend(Item::Shield); }
void ActivatedItemsDisplayManager::OnSuperItemClick() { spend(Item::Super); }
void ActivatedItemsDisplayManager::OnFeatherItemClick() { spend(Item::Feather); }
void ActivatedItemsDisplayManager::OnSpeedItemClick() { spend(Item::Speed); }
void ActivatedItemsDisplayManager::OnFreezeItemClick() { spend(Item::Freeze); }
void ActivatedItemsDisplayManager::OnMagnetItemClick() { spend(Item::Magnet); }
void ActivatedItemsDisplayManager::OnMoreTimeClick() { spend(Item::PlusTime); }
void ActivatedItemsDisplayManager::OnGravityItemClick() { spend(Item::GravityCoins); }

// ----------------------------------------------------------------------------------------------------- display

void ActivatedItemsDisplayManager::activateDisplay(Item item, float time) {
  // Starts the countdown, or restarts it: the new time replaces the old one and is not added to
  // what was left. Just for timed kinds, as it follows the time, elapsed and image pointers
  // without a test.
  Kind k = kind(item);
  *k.time = time;
  *k.elapsed = 0;
  // Any value below 1 would do. A chosen item has its badge on, and at exactly 1 FixedUpdate would
  // take it for ready and never drain it. The next fixed step replaces 0.99 with the computed
  // fill.
  if (Image* image = k.image->get()) image->fillAmount = 0.99f;
  // An effect from an item that was not chosen has no icon on the bar yet. It gets one without a
  // badge, and the others move to make room.
  if (!shown(*k.icon)) {
    setShown(*k.icon, true);
    arrangeIcons();
  }
}

// Ends the countdown in one of two ways. A chosen item keeps its button and is refilled to 1,
// which makes it clickable again; an icon without a badge is taken off the bar. Neither happens if
// the icon is already hidden, so a repeated call does no harm.
void ActivatedItemsDisplayManager::deActivateDisplay(Item item) {
  Kind k = kind(item);
  if (shown(*k.badge)) {
    if (Image* image = k.image->get()) image->fillAmount = 1;
  } else if (shown(*k.icon)) {
    setShown(*k.icon, false);
    arrangeIcons();
  }
}

// Centres the visible icons around 0 and closes gaps, in kBarOrder. With a step of 100, three
// icons land at -100, 0 and 100, and two at -50 and 50. Just x is changed.
void ActivatedItemsDisplayManager::arrangeIcons() {
  // A step of 0 or less turns the arranging off and leaves the icons where the scene placed them.
  if (iconStep <= 0) return;
  int count = 0;
  // Counted in a first pass, because the place of even the leftmost icon depends on how many there
  // are.
  for (Item item : kBarOrder) count += shown(*kind(item).icon) ? 1 : 0;
  int at = 0;
  for (Item item : kBarOrder) {
    GameObject* icon = kind(item).icon->get();
    if (!icon || !icon->activeSelf()) continue;
    // Dividing by 2.0f keeps the half step for an even count; whole-number division would push the
    // row off centre.
    if (auto* rect = icon->GetComponent<RectTransform>()) rect->anchoredPosition.x = (at - (count - 1) / 2.0f) * iconStep;
    ++at;
  }
}

// One pair of methods per timed kind, to start and end its display. The names say Ice where the
// item is Freeze. PlusTime and GravityCoins have none, as they have no countdown to show.
void ActivatedItemsDisplayManager::ActivateShieldItemDisplay(float time) { activateDisplay(Item::Shield, time); }
void ActivatedItemsDisplayManager::ActivateSuperItemDisplay(float time) { activateDisplay(Item::Super, time); }
void ActivatedItemsDisplayManager::ActivateFeatherItemDisplay(float time) { activateDisplay(Item::Feather, time); }
void ActivatedItemsDisplayManager::ActivateSpeedItemDisplay(float time) { activateDisplay(Item::Speed, time); }
void ActivatedItemsDisplayManager::ActivateIceItemDisplay(float time) { activateDisplay(Item::Freeze, time); }
void ActivatedItemsDisplayManager::ActivateMagnetItemDisplay(float time) { activateDisplay(Item::Magnet, time); }
void ActivatedItemsDisplayManager::DeActivateShieldItemDisplay() { deActivateDisplay(Item::Shield); }
void ActivatedItemsDisplayManager::DeActivateSuperItemDisplay() { deActivateDisplay(Item::Super); }
void ActivatedItemsDisplayManager::DeActivateFeatherItemDisplay() { deActivateDisplay(Item::Feather); }
void ActivatedItemsDisplayManager::DeActivateSpeedItemDisplay() { deActivateDisplay(Item::Speed); }
void ActivatedItemsDisplayManager::DeActivateIceItemDisplay() { deActivateDisplay(Item::Freeze); }
void ActivatedItemsDisplayManager::DeActivateMagnetItemDisplay() { deActivateDisplay(Item::Magnet); }

LEAP_REGISTER(ActivatedItemsDisplayManager) {
  using M = ActivatedItemsDisplayManager;
  // The handlers and managers registered here may stay unset, since orLevels looks for them when
  // they are first needed.
  r.field("itemShieldHandler", &M::itemShieldHandler);
  r.field("itemSuperHandler", &M::itemSuperHandler);
  r.field("itemFeatherHandler", &M::itemFeatherHandler);
  r.field("itemSpeedHandler", &M::itemSpeedHandler);
  r.field("enemyManager", &M::enemyManager);
  r.field("itemGrabberMagnet", &M::itemGrabberMagnet);
  r.field("coinsManager", &M::coinsManager);
  r.field("timeManager", &M::timeManager);
  r.field("player", &M::player);
  // Each item's icon, badge and count label must be wired as a set: kind() hands them out
  // together, and a mixed-up one would show another item's state.
  r.field("shieldIcon", &M::shieldIcon);
  r.field("superIcon", &M::superIcon);
  r.field("featherIcon", &M::featherIcon);
  r.field("speedIcon", &M::speedIcon);
  r.field("iceIcon", &M::iceIcon);
  r.field("magnetIcon", &M::magnetIcon);
  r.field("moreTimeIcon", &M::moreTimeIcon);
  r.field("gravityIcon", &M::gravityIcon);
  r.field("shieldNumberBadge", &M::shieldNumberBadge);
  r.field("superNumberBadge", &M::superNumberBadge);
  r.field("featherNumberBadge", &M::featherNumberBadge);
  r.field("speedNumberBadge", &M::speedNumberBadge);
  r.field("iceNumberBadge", &M::iceNumberBadge);
  r.field("magnetNumberBadge", &M::magnetNumberBadge);
  r.field("moreTimeNumberBadge", &M::moreTimeNumberBadge);
  r.field("gravityNumberBadge", &M::gravityNumberBadge);
  r.field("shieldCountText", &M::shieldCountText);
  r.field("superCountText", &M::superCountText);
  r.field("featherCountText", &M::featherCountText);
  r.field("speedCountText", &M::speedCountText);
  r.field("iceCountText", &M::iceCountText);
  r.field("magnetCountText", &M::magnetCountText);
  r.field("moreTimeCountText", &M::moreTimeCountText);
  r.field("gravityCountText", &M::gravityCountText);
  r.field("audioClipActivation", &M::audioClipActivation);
  r.field("levelInformation", &M::levelInformation);
  // Decides whether arrangeIcons does anything: the icons move just when this is above 0.
  r.field("iconStep", &M::iconStep);
  // Open to calls by name, so a changed selection can be loaded after Start has run.
  r.method("LoadPlayerPrefs", &M::LoadPlayerPrefs);
  r.method("OnShieldItemClick", &M::OnShieldItemClick);
  r.method("OnSuperItemClick", &M::OnSuperItemClick);
  r.method("OnFeatherItemClick", &M::OnFeatherItemClick);
  r.method("OnSpeedItemClick", &M::OnSpeedItemClick);
  r.method("OnFreezeItemClick", &M::OnFreezeItemClick);
  r.method("OnMagnetItemClick", &M::OnMagnetItemClick);
  r.method("OnMoreTimeClick", &M::OnMoreTimeClick);
  r.method("OnGravityItemClick", &M::OnGravityItemClick);
  r.method("ActivateShieldItemDisplay", &M::ActivateShieldItemDisplay);
  r.method("ActivateSuperItemDisplay", &M::ActivateSuperItemDisplay);
  r.method("ActivateFeatherItemDisplay", &M::ActivateFeatherItemDisplay);
  r.method("ActivateSpeedItemDisplay", &M::ActivateSpeedItemDisplay);
  r.method("ActivateIceItemDisplay", &M::ActivateIceItemDisplay);
  r.method("ActivateMagnetItemDisplay", &M::ActivateMagnetItemDisplay);
  r.method("DeActivateShieldItemDisplay", &M::DeActivateShieldItemDisplay);
  r.method("DeActivateSuperItemDisplay", &M::DeActivateSuperItemDisplay);
  r.method("DeActivateFeatherItemDisplay", &M::DeActivateFeatherItemDisplay);
  r.method("DeActivateSpeedItemDisplay", &M::DeActivateSpeedItemDisplay);
  r.method("DeActivateIceItemDisplay", &M::DeActivateIceItemDisplay);
  r.method("DeActivateMagnetItemDisplay", &M::DeActivateMagnetItemDisplay);
}

}  // namespace leap
