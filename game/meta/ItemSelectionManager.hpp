#pragma once
// The pre-level item choice on the level map's ready panel: the eight power-ups with the player's stock, up to
// four marked. The marks are the only state; they are restored from the four saved slots when the map starts and
// written back, in the fixed item order and without gaps, when the panel closes or Play is pressed.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Math.hpp"

namespace leap {

class Text;
class Image;

class ItemSelectionManager : public Component {
  LEAP_COMPONENT(ItemSelectionManager)
 public:
  // One item's widgets on the panel.
  struct ItemWidgets {
    Ref<Text> count;          // the saved stock
    Ref<Image> button;        // its tint says whether the item can be chosen
    Ref<GameObject> check;    // shown while chosen
    Ref<GameObject> number;   // the stock badge, shown while not chosen
  };
  // In the panel's order: shield, super, feather, speed, ice (freeze), magnet, plus time, gravity coins. This is
  // also the order the slots are filled in.
  static constexpr int kItems = 8;
  static constexpr int kSlots = 4;
  std::array<ItemWidgets, kItems> items;

  static constexpr Color kAvailable{1, 1, 1, 1};
  static constexpr Color kGreyedOut{51 / 255.0f, 51 / 255.0f, 51 / 255.0f, 1};

  void Start() override;
  void LoadPlayerPrefs();
  void ShieldItemClicked() { Toggle(0); }
  void SuperItemClicked() { Toggle(1); }
  void FeatherItemClicked() { Toggle(2); }
  void SpeedItemClicked() { Toggle(3); }
  void IceItemClicked() { Toggle(4); }
  void MagnetItemClicked() { Toggle(5); }
  void PlusTimeItemClicked() { Toggle(6); }
  void GravityItemClicked() { Toggle(7); }
  void Check4Selected();
  void DisableAllButtons();
  void EnableAllButtons();
  // Writes the four slots from the marks and sends one "level_selected_item" per filled slot, in slot order.
  void SaveSelectedItems();

  // The identifiers of the items in panel order ("item_shield", ..., "item_gravity_coins").
  static const std::array<const char*, kItems>& identifiers();
  // The chosen items' identifiers, in panel order.
  std::vector<std::string> chosen() const;
  bool isChosen(int index) const;

 private:
  // The start's work (stock labels, marks from the slots), once.
  void Begin();
  void Toggle(int index);
  bool begun_ = false;
};

}  // namespace leap
