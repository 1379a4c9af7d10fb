// The shop in the real first level: its currency header shows only over the pause and lose panels, the pause
// panel opens it, and what it sells reaches the weapon and the HUD at once.
#include "engine/content/SceneFile.hpp"
#include "engine/services/Purchases.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/meta/ShopManager.hpp"
#include "game/online/InAppPurchasesManager.hpp"
#include "game/play/CoinsManager.hpp"
#include "game/play/LoseManager.hpp"
#include "game/play/PauseManager.hpp"
#include "game/play/WeaponController.hpp"
#include "tests/game/play/FlowTestSupport.hpp"

namespace leap {
namespace {

class LevelShop : public flowtest::FlowWorld {
 public:
  std::shared_ptr<ScriptedPurchases> store = std::make_shared<ScriptedPurchases>();
  ShopManager* shop = nullptr;
  PauseManager* pause = nullptr;
  LoseManager* lose = nullptr;

  void SetUp() override {
    FlowWorld::SetUp();
    StoreProduct pack, starter;
    pack.name = "Diamonds650";
    pack.value = 650;
    starter.name = "StarterPack1";
    starter.value = 1;
    store->setCatalogue({pack, starter});
    Purchases::setPlatform(store);
    ShopManager::stack.clear();
    ASSERT_TRUE(installContent(*world));
    const int index = world->buildIndexOf("Level_1_1");
    ASSERT_GE(index, 0);
    ASSERT_TRUE(world->loadSceneNow(index));
    frames(2);
    shop = world->findObjectOfType<ShopManager>();
    pause = world->findObjectOfType<PauseManager>();
    lose = world->findObjectOfType<LoseManager>();
    ASSERT_TRUE(shop && pause && lose);
  }
  void TearDown() override {
    FlowWorld::TearDown();
    Purchases::setPlatform(nullptr);
    InAppPurchasesManager::resultListener = nullptr;
  }
  GameObject* find(const std::string& path) const {
    GameObject* o = world->find("LevelFrame");
    Transform* t = o ? o->transform().find(path) : nullptr;
    return t ? &t->gameObject() : nullptr;
  }
  bool up(const std::string& path) const {
    GameObject* o = find(path);
    return o && o->activeInHierarchy();
  }
  void click(const std::string& path) {
    GameObject* o = find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_NE(o->GetComponent<Button>(), nullptr) << path;
    o->GetComponent<Button>()->click();
  }
  std::string text(const std::string& path) const {
    GameObject* o = find(path);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  // A tile pressed and its purchase confirmed.
  void buy(const std::string& tile) {
    click(tile);
    click("Shop/BuyPopup/Buy");
  }
  PlayerPrefsHandler& prefs() { return PlayerPrefsHandler::Instance(); }
};

TEST_F(LevelShop, TheHeaderShowsOnlyWhileThePauseOrLosePanelIsUp) {
  EXPECT_TRUE(shop->shopManagerIsInGame);
  EXPECT_FALSE(up("Shop/Header"));

  // Changed while the header was hidden: shown again, it reads the saved balances.
  prefs().SetDiamonds(42);
  pause->PauseGame();
  EXPECT_TRUE(up("Shop/Header"));
  EXPECT_TRUE(up("Shop/Header/Slash")) << "a level's header reads current / max";
  EXPECT_EQ(text("Shop/Header/Diamonds"), "42");
  click("Pause/PausePanel/ShopButton");
  EXPECT_TRUE(up("Shop/PanelShopItems"));
  click("Shop/PanelShopItems/Tile0");
  EXPECT_TRUE(up("Shop/BuyPopup"));
  // Playing on (Escape reaches the pause manager even over the shop) takes the shop and its popup along.
  pause->ContinueButtonClicked();
  EXPECT_FALSE(up("Shop/Header"));
  EXPECT_FALSE(up("Shop/PanelShopItems"));
  EXPECT_FALSE(up("Shop/BuyPopup"));
  EXPECT_TRUE(ShopManager::stack.empty());

  seconds(2.5);
  world->findObjectOfType<CoinsManager>()->AddCoinsCollectedInGame(4);
  PlaySeams::gameLosed(false);
  seconds(0.8);
  ASSERT_EQ(lose->panelShown(), "respawn");
  EXPECT_FALSE(up("Shop/Header")) << "the respawn panel carries no header";
  click("Lose/RespawnPanel/WithVideo/GiveUpButton");
  ASSERT_EQ(lose->panelShown(), "lose");
  EXPECT_TRUE(up("Shop/Header"));
  EXPECT_EQ(prefs().GetCoins(), 4) << "the lose panel saved the attempt's coins";
  EXPECT_EQ(text("Shop/Header/Coins"), "4");
  EXPECT_EQ(text("HUD/CoinsPanel/Label"), "4") << "counted once";
  // A pause over the lose panel, and its end: the lose panel is still up, and so is its header.
  pause->PauseGame();
  pause->ResumeGame();
  EXPECT_TRUE(up("Shop/Header"));
}

TEST_F(LevelShop, AnArrowBoughtReachesTheWeaponAndTheHudAndTheCountsFollowTheShots) {
  seconds(3);  // the weapon is enabled with the hero
  auto* weapon = world->findObjectOfType<WeaponController>();
  ASSERT_NE(weapon, nullptr);
  prefs().SetCoins(100);
  pause->PauseGame();
  click("Pause/PausePanel/ShopButton");
  buy("Shop/PanelShopItems/Tile8");
  EXPECT_EQ(prefs().GetAmmo(), 21);
  EXPECT_EQ(weapon->ammo, 21);
  EXPECT_EQ(text("HUD/AmmoPanel/Label"), "21");
  EXPECT_EQ(text("Shop/PanelShopItems/Tile8/YouHave"), "21");
  EXPECT_EQ(text("Shop/Header/Coins"), "95");
  EXPECT_EQ(text("HUD/CoinsPanel/Label"), "95");

  // Arrows shot since: the items panel counts what is left when it opens again.
  pause->ContinueButtonClicked();
  prefs().SetAmmo(7);
  pause->PauseGame();
  click("Pause/PausePanel/ShopButton");
  EXPECT_EQ(text("Shop/PanelShopItems/Tile8/YouHave"), "7");
}

TEST_F(LevelShop, BoughtHeartsAndCoinsShowInTheHeaderAndTheHudAlike) {
  prefs().SetDiamonds(100);
  const int hearts = prefs().GetHearts();
  pause->PauseGame();
  click("Shop/Header/PlusHearts");
  buy("Shop/PanelShopHeart/Tile0");
  EXPECT_EQ(prefs().GetHearts(), hearts + 1);
  EXPECT_EQ(text("Shop/Header/Hearts"), std::to_string(hearts + 1));
  EXPECT_EQ(text("HUD/HeartsPanel/Hearts"), std::to_string(hearts + 1));
  // The level's other hearts refreshes (the pause panel's video heart, the lose panel) reach both too.
  prefs().SetHearts(2);
  FlowSeams::UpdateHearts();
  EXPECT_EQ(text("Shop/Header/Hearts"), "2");
  EXPECT_EQ(text("HUD/HeartsPanel/Hearts"), "2");

  // Coins bought before and after the attempt's coins were saved: the HUD counts the attempt's once.
  auto* coins = world->findObjectOfType<CoinsManager>();
  ASSERT_NE(coins, nullptr);
  prefs().SetCoins(0);
  coins->AddCoinsCollectedInGame(3);
  click("Shop/Header/PlusCoins");
  buy("Shop/PanelShopCoins/Tile0");
  EXPECT_EQ(prefs().GetCoins(), 500);
  EXPECT_EQ(text("HUD/CoinsPanel/Label"), "503");
  EXPECT_EQ(text("HUD/DiamondsPanel/Label"), std::to_string(100 - 3 - 8));
  coins->SaveCollectedCoins();
  EXPECT_EQ(prefs().GetCoins(), 503);
  buy("Shop/PanelShopCoins/Tile0");
  EXPECT_EQ(prefs().GetCoins(), 1003);
  EXPECT_EQ(text("HUD/CoinsPanel/Label"), "1003");
  EXPECT_EQ(text("Shop/Header/Coins"), "1003");
}

TEST_F(LevelShop, TheLevelCarriesThePurchasesServiceItsShopFinds) {
  GameObject* service = find("InAppPurchasesManager");
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->tag(), "InAppPurchasesManager");
  ASSERT_TRUE(shop->inAppPurchasesManager);
  // Its packs, and no starter pack.
  ASSERT_EQ(shop->rows().size(), 1u);
  EXPECT_EQ(shop->rows()[0]->myStoreProducts->name, ShopProductNames::Diamonds650);
}

}  // namespace
}  // namespace leap
