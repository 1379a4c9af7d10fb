/*
 * Turns clicks on the panel's items into check marks and carries those marks to and from the four
 * saved slots. Start and SaveSelectedItems both go through Begin, so the marks are restored before
 * whichever of them runs first. A restore or an accepted click ends in Check4Selected, which
 * recounts the marks and tints the buttons; Toggle then reads that tint to refuse a fifth item.
 * One index ties together the widgets, the stock getters, the identifiers and the field prefixes,
 * so these lists must keep the same order.
 */
#include "game/meta/ItemSelectionManager.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Registry.hpp"
#include "engine/services/Analytics.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/PlayerPrefsHandler.hpp"

namespace leap {

namespace {
// Joined with a suffix when the fields are registered: index 4 gives "iceItemCount", while the
// saved identifier at that index is "item_freeze".
const char* const kFieldPrefixes[ItemSelectionManager::kItems] = {"shield", "super",  "feather",  "speed",
                                                                  "ice",    "magnet", "plusTime", "gravityCoins"};

int stockOf(int index) {
  PlayerPrefsHandler& p = PlayerPrefsHandler::Instance();
  switch (index) {
    case 0: return p.GetItemShieldAmount();
    case 1: return p.GetItemSuperAmount();
    case 2: return p.GetItemFeatherAmount();
    case 3: return p.GetItemSpeedAmount();
    case 4: return p.GetItemFreezeAmount();
    case 5: return p.GetItemMagnetAmount();
    case 6: return p.GetItemPlusTimeAmount();
    default: return p.GetItemGravityCoinsAmount();
  }
}

// An unset reference counts as hidden, so an item without a check object can't become chosen.
bool shown(const Ref<GameObject>& o) {
  const GameObject* g = o.get();
  return g && g->activeSelf();
}
void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
}  // namespace

const std::array<const char*, ItemSelectionManager::kItems>& ItemSelectionManager::identifiers() {
  // Saved slots are compared with these strings exactly, so even the capital in "item_Speed"
  // matters: changing it would orphan choices already saved.
  static const std::array<const char*, kItems> ids = {"item_shield", "item_super",  "item_feather",   "item_Speed",
                                                      "item_freeze", "item_magnet", "item_plus_time",
                                                      "item_gravity_coins"};
  return ids;
}

void ItemSelectionManager::Start() { Begin(); }

void ItemSelectionManager::Begin() {
  // A second run would clear marks the player has set since and fall back to the saved slots.
  if (begun_) return;
  begun_ = true;
  for (int i = 0; i < kItems; ++i) {
    // LoadPlayerPrefs only adds marks, so they have to be cleared first.
    show(items[i].check, false);
    if (Text* t = items[i].count.get()) t->text = std::to_string(stockOf(i));
  }
  LoadPlayerPrefs();
}

void ItemSelectionManager::LoadPlayerPrefs() {
  PlayerPrefsHandler& p = PlayerPrefsHandler::Instance();
  const std::string slots[kSlots] = {p.GetSelectedLevelItems1(), p.GetSelectedLevelItems2(),
                                     p.GetSelectedLevelItems3(), p.GetSelectedLevelItems4()};
  for (const std::string& slot : slots) {
    if (slot.empty()) continue;
    for (int i = 0; i < kItems; ++i) {
      // An identifier that matches no item is ignored, and one that sits in two slots marks its
      // item once.
      if (slot != identifiers()[i]) continue;
      show(items[i].check, true);
      show(items[i].number, false);
    }
  }
  Check4Selected();
}

bool ItemSelectionManager::isChosen(int index) const { return shown(items[index].check); }

void ItemSelectionManager::Toggle(int index) {
  ItemWidgets& w = items[index];
  const Image* button = w.button.get();
  // The tint is checked just for items not yet chosen, so a chosen one can still be unmarked when
  // four are taken.
  if (!isChosen(index) && button && !(button->color == kAvailable)) return;  // greyed out
  show(w.check, !shown(w.check));
  show(w.number, !shown(w.number));
  Check4Selected();
}

void ItemSelectionManager::Check4Selected() {
  int count = 0;
  for (int i = 0; i < kItems; ++i) count += isChosen(i) ? 1 : 0;
  // With three marks, a fourth click makes the count 4 and greys the other four buttons; unmarking
  // one gives 3 and turns them white again.
  if (count >= kSlots) DisableAllButtons();
  else EnableAllButtons();
}

void ItemSelectionManager::DisableAllButtons() {
  for (int i = 0; i < kItems; ++i)
    if (Image* b = items[i].button.get(); b && !isChosen(i)) b->color = kGreyedOut;
}

void ItemSelectionManager::EnableAllButtons() {
  for (ItemWidgets& w : items)
    if (Image* b = w.button.get()) b->color = kAvailable;
}

std::vector<std::string> ItemSelectionManager::chosen() const {
  std::vector<std::string> out;
  for (int i = 0; i < kItems; ++i)
    if (isChosen(i)) out.push_back(identifiers()[i]);
  return out;
}

void ItemSelectionManager::SaveSelectedItems() {
  // The panel may close before it was ever shown (the lock panel shares the close): the marks come from the slots
  // first, so such a save keeps them.
  Begin();
  const std::vector<std::string> list = chosen();
  PlayerPrefsHandler& p = PlayerPrefsHandler::Instance();
  // Walks past the end of the list on purpose: the remaining slots receive an empty optional,
  // which replaces an earlier choice. If feather and then shield were clicked, slot 1 gets
  // "item_shield", slot 2 "item_feather", and slots 3 and 4 get nothing.
  for (int k = 0; k < kSlots; ++k) {
    std::optional<std::string> item;
    if (k < static_cast<int>(list.size())) {
      Analytics::customEvent("level_selected_item", {{"key", list[k]}});
      item = list[k];
    }
    switch (k) {
      case 0: p.SetSelectedLevelItems1(item); break;
      case 1: p.SetSelectedLevelItems2(item); break;
      case 2: p.SetSelectedLevelItems3(item); break;
      default: p.SetSelectedLevelItems4(item); break;
    }
  }
}

LEAP_REGISTER(ItemSelectionManager) {
  using I = ItemSelectionManager;
  for (int i = 0; i < I::kItems; ++i) {
    const std::string prefix = kFieldPrefixes[i];
    r.fieldAt<Ref<Text>>(prefix + "ItemCount", [i](I& c) -> Ref<Text>& { return c.items[i].count; });
    r.fieldAt<Ref<Image>>(prefix + "ItemButton", [i](I& c) -> Ref<Image>& { return c.items[i].button; });
    r.fieldAt<Ref<GameObject>>(prefix + "ItemCheck", [i](I& c) -> Ref<GameObject>& { return c.items[i].check; });
    r.fieldAt<Ref<GameObject>>(prefix + "ItemNumber", [i](I& c) -> Ref<GameObject>& { return c.items[i].number; });
  }
  r.method("LoadPlayerPrefs", &I::LoadPlayerPrefs);
  r.method("ShieldItemClicked", &I::ShieldItemClicked);
  r.method("SuperItemClicked", &I::SuperItemClicked);
  r.method("FeatherItemClicked", &I::FeatherItemClicked);
  r.method("SpeedItemClicked", &I::SpeedItemClicked);
  r.method("IceItemClicked", &I::IceItemClicked);
  r.method("MagnetItemClicked", &I::MagnetItemClicked);
  r.method("PlusTimeItemClicked", &I::PlusTimeItemClicked);
  r.method("GravityItemClicked", &I::GravityItemClicked);
  r.method("Check4Selected", &I::Check4Selected);
  r.method("DisableAllButtons", &I::DisableAllButtons);
  r.method("EnableAllButtons", &I::EnableAllButtons);
  r.method("SaveSelectedItems", &I::SaveSelectedItems);
}

}  // namespace leap
