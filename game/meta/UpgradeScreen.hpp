#pragma once
// What the hero, item and weapon upgrade screens share: the block of widgets that shows one attribute's level,
// the two price-button looks, the confirmation and not-enough popups with their one pending purchase, and the
// check-and-pay rule. A screen derives from AbstractUpgradeScreen and fills its blocks from its own tables.
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Registry.hpp"
#include "engine/render/Sprite.hpp"
#include "game/meta/UpgradeTables.hpp"
#include "game/meta/Vocabulary.hpp"

namespace leap {

class Text;
class Slider;
class Button;
class ShopManager;

// The widgets of one attribute of one hero, item or weapon.
struct UpgradeBlock {
  Ref<Text> levelText;         // the owned level
  Ref<Text> currentValueText;  // row L's value
  Ref<Text> nextValueText;     // row L+1's value (row L's at the maximum)
  Ref<Text> priceText;         // row L's price, or "Upgraded"
  Ref<Slider> slider;          // shows the owned level
  Ref<Text> caption;           // "Upgraded" at the maximum
  Ref<GameObject> currencyIcon;  // inside the price button; hidden at the maximum
  Ref<Button> upgradeButton;   // not interactable at the maximum
};

// Values as the game prints them: shortest form, no grouping, no fixed decimals ("1.03", "18.5", "110").
std::string upgradeValueText(float value);

class AbstractUpgradeScreen : public Component {
 public:
  Ref<Text> confirmationText;
  AudioClipRef buySound;
  Ref<GameObject> popupPanel;
  Ref<Text> popupDisplayName;
  Ref<GameObject> notEnoughPopupPanel;
  Ref<Button> buyButton;
  Ref<ShopManager> shopManager;
  SpriteRef commonBtnColorBrown, commonBtnColorBlue, iconCoins, iconDiamond;

  void CancelBuy();
  void AcceptNotEnough();

  // Pays `amount` of `currency` when the balance holds it (true); otherwise changes nothing (false).
  bool HasEnoughCurrencyIfYesThenSubstract(std::int32_t amount, BuyableItemCurrency currency);
  bool HasEnoughCoinsIfYesThenSubstract(std::int32_t amount);
  bool HasEnoughDiamondsIfYesThenSubstract(std::int32_t amount);
  void PlayBuySound();

  // The price button's looks, reached from the currency icon inside it: the button's sprite, its first child's
  // text colour and its second child's icon.
  void SetButtonByCurrency(const Ref<GameObject>& currencyIcon, BuyableItemCurrency currency);
  void SetButtonToBrown(const Ref<GameObject>& currencyIcon);
  void SetButtonToBlue(const Ref<GameObject>& currencyIcon);

  // Redraws one block from the attribute's list at the owned level. A block at the maximum turns final (caption
  // and price "Upgraded", coins look, icon hidden, button off); below it the widgets keep their state.
  void RedrawUpgradeBlock(UpgradeBlock& block, const UpgradeList& list, int level);

  // Opens the confirmation: title, sentence start + price + " Coins?"/" Diamonds?", and the buy button armed with
  // `confirm` alone (the last press decides what the next confirm buys).
  void OpenConfirmation(const std::string& title, const std::string& sentenceStart, std::int32_t price,
                        BuyableItemCurrency currency, std::function<void()> confirm);

  // An upgrade press: opens the confirmation for row `level` of `list`; its confirm pays, plays the buy sound,
  // closes the popup, refreshes the header (coin sound included), stores `level` + 1 through `store` and calls
  // `redraw`. Short of the row's currency, the not-enough popup opens over the confirmation and nothing changes.
  void PressUpgradeOf(const UpgradeList& list, int level, const std::string& title, const std::string& sentenceStart,
                      std::function<void(int)> store, std::function<void()> redraw);

  template <typename H> static void registerBase(TypeBuilder<H>& r);
  // Registers the eight widget fields of a block under the names its screen's content uses: `prefix` and `word`
  // spelled as in the field names ("maskDude", "Speed"); `sliderWord` names the slider and price label where the
  // content spells them apart (the gravity coins' radius).
  template <typename H, typename BlockAt>
  static void registerBlock(TypeBuilder<H>& r, const std::string& prefix, const std::string& word, BlockAt blockAt,
                            const std::string& sliderWord = {});
};

template <typename H>
void AbstractUpgradeScreen::registerBase(TypeBuilder<H>& r) {
  using A = AbstractUpgradeScreen;
  r.field("confirmationText", static_cast<Ref<Text> H::*>(&A::confirmationText));
  r.field("buySound", static_cast<AudioClipRef H::*>(&A::buySound));
  r.field("popupPanel", static_cast<Ref<GameObject> H::*>(&A::popupPanel));
  r.field("popupDisplayName", static_cast<Ref<Text> H::*>(&A::popupDisplayName));
  r.field("notEnoughPopupPanel", static_cast<Ref<GameObject> H::*>(&A::notEnoughPopupPanel));
  r.field("buyButton", static_cast<Ref<Button> H::*>(&A::buyButton));
  r.field("shopManager", static_cast<Ref<ShopManager> H::*>(&A::shopManager));
  r.field("commonBtnColorBrown", static_cast<SpriteRef H::*>(&A::commonBtnColorBrown));
  r.field("commonBtnColorBlue", static_cast<SpriteRef H::*>(&A::commonBtnColorBlue));
  r.field("iconCoins", static_cast<SpriteRef H::*>(&A::iconCoins));
  r.field("iconDiamond", static_cast<SpriteRef H::*>(&A::iconDiamond));
  r.method("CancelBuy", static_cast<void (H::*)()>(&A::CancelBuy));
  r.method("AcceptNotEnough", static_cast<void (H::*)()>(&A::AcceptNotEnough));
}

template <typename H, typename BlockAt>
void AbstractUpgradeScreen::registerBlock(TypeBuilder<H>& r, const std::string& prefix, const std::string& word,
                                          BlockAt blockAt, const std::string& sliderWord) {
  const std::string sw = sliderWord.empty() ? word : sliderWord;
  auto bind = [&](const std::string& name, auto member) {
    using M = std::remove_reference_t<decltype(std::declval<UpgradeBlock&>().*member)>;
    r.template fieldAt<M>(name, [blockAt, member](H& h) -> M& { return blockAt(h).*member; });
  };
  bind(prefix + "CurrentUpgradeLevelFor" + word + "Text", &UpgradeBlock::levelText);
  bind(prefix + "CurrentValueOf" + word + "Text", &UpgradeBlock::currentValueText);
  bind(prefix + "NextValueOf" + word + "Text", &UpgradeBlock::nextValueText);
  bind(prefix + "UpgradeCostOf" + sw + "ButtonText", &UpgradeBlock::priceText);
  bind(prefix + sw + "Slider", &UpgradeBlock::slider);
  bind(prefix + "UpgradeTextOf" + word, &UpgradeBlock::caption);
  bind(prefix + "UpgradeButtonIconOf" + word, &UpgradeBlock::currencyIcon);
  bind(prefix + "UpgradeButtonOf" + word, &UpgradeBlock::upgradeButton);
}

}  // namespace leap
