#pragma once
// The shop and the currency header. ShopManager owns the header (hearts, diamonds, coins) that every screen
// changing a currency refreshes, the five shop panels (at most one open, on a class-wide stack), and the diamond
// packs' rows from the store. Tiles costing coins or diamonds are sold through a confirmation popup run by an
// AbstractItemHandler kind.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/services/Purchases.hpp"
#include "engine/ui/UiEvent.hpp"
#include "game/meta/Vocabulary.hpp"
#include "game/online/InAppPurchasesManager.hpp"

namespace leap {

class Text;
class Image;
class Button;
class ShopProduct;

class ShopManager : public Component {
  LEAP_COMPONENT(ShopManager)
 public:
  Ref<Text> hearts, diamonds, coins;
  Ref<GameObject> panelShopCoins, panelShopGem, panelShopHeart, panelShopItems, panelShopOthers;
  AudioClipRef coinSound;
  Ref<GameObject> currentHealth, slashHealth, maxHealth;
  Ref<GameObject> timeHealth;
  bool shopManagerIsInGame = false;
  UiEvent<> onShopClicked, onShopLeft;
  SpriteRef diamonds50Sprite, diamonds125Sprite, diamonds300Sprite, diamonds650Sprite, diamonds1600Sprite,
      diamonds4500Sprite;
  Ref<GameObject> shopProductTemplate;
  Ref<GameObject> diamondsProductHolder;
  Ref<GameObject> loadingIndicator;
  Ref<Image> loadingIndicatorImage;
  Ref<Text> loadingIndicatorText;
  SpriteRef errorSprite, loadingSprite;
  Ref<GameObject> inAppPurchaseSuccessPopup, inAppPurchaseFailurePopup;
  // The open shop panels of every shop screen; cleared when a shop screen starts.
  static std::vector<Ref<GameObject>> stack;
  Ref<InAppPurchasesManager> inAppPurchasesManager;
  // The header's root. In a level it shows only while a panel carrying a CurrencyHeaderOnPanel is up.
  Ref<GameObject> header;

  void Start() override;
  void OnDestroy() override;

  void UpdateCoins(bool playSound);
  void UpdateDiamonds();
  void UpdateHearts();

  void OpenShopCoinsPanel() { OpenPanel(panelShopCoins); }
  void OpenShopGemPanel() { OpenPanel(panelShopGem); }
  void OpenShopHeartPanel() { OpenPanel(panelShopHeart); }
  void OpenShopItemsPanel() { OpenPanel(panelShopItems); }
  void OpenShopOthersPanel() { OpenPanel(panelShopOthers); }
  void HideShopCoinsPanel() { HidePanel(panelShopCoins); }
  void HideShopGemPanel() { HidePanel(panelShopGem); }
  void HideShopHeartPanel() { HidePanel(panelShopHeart); }
  void HideShopItemsPanel() { HidePanel(panelShopItems); }
  void HideShopOthersPanel() { HidePanel(panelShopOthers); }
  // Pops hidden panels, hides and pops the top open one, pops hidden ones again.
  static void CloseLastPopup();
  void NotfiyShopClickedListeners() { onShopClicked.Invoke(); }
  void NotifyShopLeftListeners() { onShopLeft.Invoke(); }
  bool IsShopMangerInGame() const { return shopManagerIsInGame; }
  SpriteRef GetSprite(ShopProductNames name) const;

  void Buy(ShopProductNames productName);
  // The store's answer, after the purchases service credited it: the result popup and the header.
  void ProductBought(PurchaseStatus status, const std::string& message, const StoreProduct& product);
  // The result popups' OK button.
  void CloseResultPopups();
  // Hides every shop panel and popup (the level's pause panel going away takes the shop with it).
  void CloseShop();
  // Rebuilds the indicator or the pack rows from the service's state.
  void RefreshProducts();
  // The pack rows built (the report's and tests').
  std::vector<ShopProduct*> rows() const;
  // The shop screen of the scene that is starting or running, if any.
  static ShopManager* current();

 private:
  void OpenPanel(const Ref<GameObject>& panel);
  void HidePanel(const Ref<GameObject>& panel);
  SubscriptionId productsLoaded_ = 0;
  bool subscribed_ = false;
  std::vector<Ref<GameObject>> rows_;
  // In a level: the hearts refresh that was there before the header took the hearts seam (the HUD's label),
  // so that both show the same hearts.
  std::function<void()> levelHearts_;
};

// On a level panel (pause, lose): while the panel is up, the level shop's currency header shows over it. When the
// last such panel goes, the header goes, and with it whatever the shop had open.
class CurrencyHeaderOnPanel : public Component {
  LEAP_COMPONENT(CurrencyHeaderOnPanel)
 public:
  Ref<ShopManager> shopManager;
  void OnEnable() override;
  void OnDisable() override;
  // Whether a panel carrying this shop's header is up.
  static bool AnyUp(const ShopManager* shop);
};

class ShopProduct : public Component {
  LEAP_COMPONENT(ShopProduct)
 public:
  Ref<ShopManager> shopManager;
  std::optional<InAppPurchasesManager::MyStoreProducts> myStoreProducts;
  Ref<Text> priceText, productText;
  Ref<Image> productImage;
  void Init(const InAppPurchasesManager::MyStoreProducts& record, SpriteRef sprite);
  void OnBuy();
};

class BuyableItem : public Component {
  LEAP_COMPONENT(BuyableItem)
 public:
  BuyableItemCurrency buyableItem = BuyableItemCurrency::Coins;
  int costAmount = 0;
  std::string itemName;
  BuyableItemType buyableItemType = BuyableItemType::ItemPlusTime;
  int amountOfItems = 1;
  const std::string& GetItemName() const { return itemName; }
  int GetCostAmount() const { return costAmount; }
  BuyableItemCurrency GetBuyableItemCurrency() const { return buyableItem; }
  BuyableItemType GetBuyableItemType() const { return buyableItemType; }
  int GetAmountOfItems() const { return amountOfItems; }
};

class AbstractItemHandler : public Component {
 public:
  Ref<ShopManager> shopManager;
  Ref<GameObject> popupPanel;
  Ref<Text> itemDisplayName, confirmationText;
  Ref<Button> buyButton;
  AudioClipRef buySound;
  Ref<Text> notEnoughText;
  Ref<GameObject> notEnoughPopupPanel;

  // The tile's button passes its own object: opens the confirmation and arms the buy button.
  void PressedBuyableItem(GameObject* tile);
  void CancelBuy();
  void AcceptNotEnough();
  // The purchase the buy button makes: pay, then raise the stock (false when the balance was short).
  bool Purchase(const BuyableItem& item);
  virtual void AfterItemBought(int buyableItemType) = 0;

  template <typename H> static void registerBase(TypeBuilder<H>& r);
};

class CoinsItemHandler : public AbstractItemHandler {
  LEAP_COMPONENT(CoinsItemHandler)
 public:
  void AfterItemBought(int buyableItemType) override;
};

class HeartItemsHandler : public AbstractItemHandler {
  LEAP_COMPONENT(HeartItemsHandler)
 public:
  void AfterItemBought(int buyableItemType) override;
};

class ItemsHandler : public AbstractItemHandler {
  LEAP_COMPONENT(ItemsHandler)
 public:
  Ref<Text> plusTime, gravityCoins, super, speed, shield, magnet, freeze, feather, greenArrow;
  UiEvent<> onGreenArrowBought;
  bool alreadyInit = false;
  void OnEnable() override;
  void AfterItemBought(int buyableItemType) override;
  void UpdateYouHaveInformation();
};

}  // namespace leap
