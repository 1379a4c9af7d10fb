/*
 * Runs the purchase flow shared by the upgrade screens. PressUpgradeOf reads price and currency
 * from the row of the current level and hands OpenConfirmation a closure, which becomes the buy
 * button's listener; payment, header refresh, storing the new level and redrawing wait until that
 * button is clicked. RedrawUpgradeBlock is the display side and turns a level and its list into
 * texts, slider position and button look. Widgets are reached through Ref handles that are tested
 * before use, so an unassigned one is skipped and the rest still update.
 */
#include "game/meta/UpgradeScreen.hpp"

#include <charconv>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"
#include "game/meta/ShopManager.hpp"

namespace leap {

namespace {
void setText(const Ref<Text>& t, const std::string& s) {
  if (Text* label = t.get()) label->text = s;
}
void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
constexpr Color kBrownText{243 / 255.0f, 222 / 255.0f, 159 / 255.0f, 1};
constexpr Color kBlueText{223 / 255.0f, 1, 1, 1};
}  // namespace

// std::to_chars without a format gives the shortest digits that read back as the same float, so
// 1.03f prints as "1.03", where std::to_string would give "1.030000".
std::string upgradeValueText(float value) {
  // Infinity and NaN would otherwise come out as words such as "inf".
  if (!std::isfinite(value)) return "0";
  char buf[48];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  std::string s = res.ec == std::errc() ? std::string(buf, res.ptr) : std::to_string(value);
  // The plain overload picks the shorter of fixed and exponent notation: 100000 arrives here as
  // "1e+05", and the second pass rewrites it as "100000". If that pass fails, the exponent form
  // stays.
  if (s.find('e') != std::string::npos) {  // a huge or tiny value: plain digits all the same
    res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec == std::errc()) s.assign(buf, res.ptr);
  }
  return s;
}

// Nothing has been paid at this point, so hiding the popup is enough to cancel. The buy button
// keeps its listener until the next OpenConfirmation replaces it.
void AbstractUpgradeScreen::CancelBuy() {
  show(popupPanel, false);
  SoundManager::Instance().PlayButtonSound();
}

// Closes just the notice; the confirmation under it stays open with its purchase still armed.
void AbstractUpgradeScreen::AcceptNotEnough() {
  show(notEnoughPopupPanel, false);
  SoundManager::Instance().PlayButtonSound();
}

bool AbstractUpgradeScreen::HasEnoughCurrencyIfYesThenSubstract(std::int32_t amount, BuyableItemCurrency currency) {
  return currency == BuyableItemCurrency::Diamonds ? HasEnoughDiamondsIfYesThenSubstract(amount)
                                                   : HasEnoughCoinsIfYesThenSubstract(amount);
}

// A balance equal to the price is enough: 50 coins pay a price of 50 and leave 0. Past that check
// the answer is what SetCoins returns, so a false from it also stops the purchase.
bool AbstractUpgradeScreen::HasEnoughCoinsIfYesThenSubstract(std::int32_t amount) {
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  const int balance = prefs.GetCoins();
  if (balance < amount) return false;
  return prefs.SetCoins(balance - amount);
}

bool AbstractUpgradeScreen::HasEnoughDiamondsIfYesThenSubstract(std::int32_t amount) {
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  const int balance = prefs.GetDiamonds();
  if (balance < amount) return false;
  return prefs.SetDiamonds(balance - amount);
}

void AbstractUpgradeScreen::PlayBuySound() {
  if (buySound) SoundManager::Instance().PlaySound(buySound, transform(), AudioChannel::Effect, 0, false, 20);
}

void AbstractUpgradeScreen::SetButtonByCurrency(const Ref<GameObject>& currencyIcon, BuyableItemCurrency currency) {
  if (currency == BuyableItemCurrency::Diamonds) SetButtonToBlue(currencyIcon);
  else SetButtonToBrown(currencyIcon);
}

namespace {
// The icon handle serves only to find the button, its parent. The icon image that changes is the
// one on the button's second child, so the order of the children matters. Each part is optional: a
// button with one child still gets its sprite and text colour.
void applyLook(const Ref<GameObject>& currencyIcon, const SpriteRef& buttonSprite, Color textColor,
               const SpriteRef& iconSprite) {
  GameObject* iconObject = currencyIcon.get();
  Transform* button = iconObject ? iconObject->transform().parent() : nullptr;
  if (!button) return;
  if (auto* image = button->gameObject().GetComponent<Image>()) image->sprite = buttonSprite;
  if (button->childCount() > 0)
    if (auto* label = button->child(0)->gameObject().GetComponent<Text>()) label->color = textColor;
  if (button->childCount() > 1)
    if (auto* icon = button->child(1)->gameObject().GetComponent<Image>()) icon->sprite = iconSprite;
}
}  // namespace

void AbstractUpgradeScreen::SetButtonToBrown(const Ref<GameObject>& currencyIcon) {
  applyLook(currencyIcon, commonBtnColorBrown, kBrownText, iconCoins);
}

void AbstractUpgradeScreen::SetButtonToBlue(const Ref<GameObject>& currencyIcon) {
  applyLook(currencyIcon, commonBtnColorBlue, kBlueText, iconDiamond);
}

void AbstractUpgradeScreen::RedrawUpgradeBlock(UpgradeBlock& block, const UpgradeList& list, int level) {
  if (Slider* s = block.slider.get()) s->setValueWithoutNotify(static_cast<float>(level));
  setText(block.levelText, std::to_string(level));
  // By now the slider and level text already show the level; with no rows to read, the other
  // widgets keep what they showed before.
  if (list.empty()) {
    logError("Upgrade screen '", gameObject().name(), "': an attribute has no upgrade rows");
    return;
  }
  const SpecificUpgradeData& row = upgradeRow(list, level);
  // Level 3 shows the values of rows 3 and 4. At level 10 row 10 is used twice, because asking for
  // row 11 would be clamped with a logged warning on every redraw.
  const SpecificUpgradeData& next = upgradeRow(list, level < kMaxUpgradeLevel ? level + 1 : level);
  SetButtonByCurrency(block.currencyIcon, row.buyableItemCurrency);
  setText(block.priceText, std::to_string(row.CostForNextUpgradeLevel));
  setText(block.currentValueText, upgradeValueText(row.ValueWhenThisUpgradeLevelReached));
  setText(block.nextValueText, upgradeValueText(next.ValueWhenThisUpgradeLevelReached));
  // Has to come last: it overwrites the price and currency look that row 10 has just set above.
  if (level >= kMaxUpgradeLevel) {
    setText(block.caption, "Upgraded");
    SetButtonToBrown(block.currencyIcon);
    show(block.currencyIcon, false);
    if (Button* b = block.upgradeButton.get()) b->interactable = false;
    setText(block.priceText, "Upgraded");
  }
}

void AbstractUpgradeScreen::OpenConfirmation(const std::string& title, const std::string& sentenceStart,
                                             std::int32_t price, BuyableItemCurrency currency,
                                             std::function<void()> confirm) {
  setText(popupDisplayName, title);
  setText(confirmationText, sentenceStart + std::to_string(price) +
                                (currency == BuyableItemCurrency::Diamonds ? " Diamonds?" : " Coins?"));
  show(popupPanel, true);
  if (Button* b = buyButton.get()) {
    // CancelBuy leaves the old listener in place. Without this call, pressing one upgrade,
    // cancelling and pressing another would leave both purchases on the button.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(std::move(confirm));
  } else {
    logWarning("Upgrade screen '", gameObject().name(), "': no buy button to confirm with");
  }
}

void AbstractUpgradeScreen::PressUpgradeOf(const UpgradeList& list, int level, const std::string& title,
                                           const std::string& sentenceStart, std::function<void(int)> store,
                                           std::function<void()> redraw) {
  if (list.empty()) {
    logError("Upgrade screen '", gameObject().name(), "': '", title, "' has no upgrade rows");
    return;
  }
  // Price and currency are copied out of the row, so the closure does not depend on the list still
  // existing when the player confirms.
  const SpecificUpgradeData& row = upgradeRow(list, level);
  const std::int32_t price = row.CostForNextUpgradeLevel;
  const BuyableItemCurrency currency = row.buyableItemCurrency;
  // The click may come after the screen is gone; the closure then gets null from the Ref and does
  // nothing, where a plain this pointer would dangle.
  Ref<AbstractUpgradeScreen> self(this);
  OpenConfirmation(title, sentenceStart, price, currency,
                   [self, level, price, currency, store = std::move(store), redraw = std::move(redraw)] {
                     AbstractUpgradeScreen* screen = self.get();
                     if (!screen) return;
                     // Payment is the gate for everything below. When it fails, the listener stays
                     // armed, so the same confirmation can be tried again.
                     if (!screen->HasEnoughCurrencyIfYesThenSubstract(price, currency)) {
                       show(screen->notEnoughPopupPanel, true);
                       return;
                     }
                     screen->PlayBuySound();
                     show(screen->popupPanel, false);
                     if (ShopManager* shop = screen->shopManager.get()) {
                       shop->UpdateCoins(true);
                       shop->UpdateDiamonds();
                     }
                     // The level was fixed when the upgrade was pressed: a press at level 3 stores
                     // 4. Storing comes before redraw so that a redraw reading the stored level
                     // finds the new one.
                     store(level + 1);
                     redraw();
                   });
}

}  // namespace leap
