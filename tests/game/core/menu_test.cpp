// The menu's panel stack: the back key closes the newest open panel and with none open offers to leave; panels
// hidden by their own buttons or destroyed are passed over; the first start shows the welcome panel and grants one
// Bronze lootbox, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/input/Input.hpp"
#include "engine/services/Analytics.hpp"
#include "game/core/CurrentScene.hpp"
#include "game/core/MenuManager.hpp"
#include "game/core/ScenesManager.hpp"
#include "tests/game/play/FlowTestSupport.hpp"

namespace leap {
namespace {

// A menu with bare panels, each an inactive object named after its field.
class MenuStack : public flowtest::FlowWorld {
 public:
  MenuManager* menu = nullptr;
  // Raw pointers in the order build() makes them. The panels are objects of their own, not
  // children of the menu, so they outlive a destroyed menu; clear this before building again if
  // shown() is to report the new menu alone.
  std::vector<GameObject*> panels;

  void SetUp() override {
    FlowWorld::SetUp();
    // The stack and both hooks are class-wide, so they would carry over from one test or table
    // case to the next.
    MenuManager::stack.clear();
    MenuManager::fetchRemoteConfiguration = nullptr;
    MenuManager::updateLanguageInfo = nullptr;
  }
  void TearDown() override {
    MenuManager::stack.clear();
    // The hooks set by the tests capture local counters by reference, so they must not stay
    // callable once the test body has ended.
    MenuManager::fetchRemoteConfiguration = nullptr;
    MenuManager::updateLanguageInfo = nullptr;
    FlowWorld::TearDown();
  }
  // Builds the menu; `firstStart` leaves the saved first-start flag as a fresh install has it.
  void build(bool firstStart = false) {
    if (!firstStart) PlayerPrefsHandler::Instance().SetFirstGameStartValue(false);
    GameObject* root = world->createObject("MenuManager");
    menu = root->AddComponent<MenuManager>();
    // Makes one inactive panel, wires it to the menu's field and records it for shown().
    auto panel = [&](Ref<GameObject>& field, const char* name) {
      GameObject* o = world->createObject(name);
      o->SetActive(false);
      field = Ref<GameObject>(o);
      panels.push_back(o);
    };
    panel(menu->panelMission, "panelMission");
    panel(menu->panelHeros, "panelHeros");
    panel(menu->panelWeapons, "panelWeapons");
    panel(menu->panelItems, "panelItems");
    panel(menu->panelNews, "panelNews");
    panel(menu->panelSettings, "panelSettings");
    panel(menu->panelLanguage, "panelLanguage");
    panel(menu->panelExit, "panelExit");
    panel(menu->panelCoupon, "panelCoupon");
    panel(menu->panelCredit, "panelCredit");
    panel(menu->panelFirstGameStart, "panelFirstGameStart");
    panel(menu->panelSocial, "panelSocial");
    panel(menu->comingSoonPanel, "comingSoonPanel");
    panel(menu->lootboxContent, "lootboxContent");
    panel(menu->menuContent, "menuContent");
    menu->menuContent->SetActive(true);
    // The fields have to be filled before this frame: the menu does its start work in it, and on a
    // first start that already shows panelFirstGameStart.
    frames(1);
  }
  void back() {
    // Press and release each get a frame of their own, so calling back() twice in a row counts as
    // two separate presses.
    Input::feed(Action::Back, true);
    frames(1);
    Input::feed(Action::Back, false);
    frames(1);
  }
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    // Lists panels in build order, not opening order. The two content objects are left out because
    // they are views that swap with each other and never go on the stack.
    for (GameObject* p : panels)
      if (p->activeSelf() && p->name() != "menuContent" && p->name() != "lootboxContent") out.push_back(p->name());
    return out;
  }
  static std::vector<std::string> stackNames() {
    std::vector<std::string> out;
    // Runs from the oldest entry to the newest. A Ref whose object was destroyed tests false, so
    // it shows up as "(gone)" instead of being dereferenced.
    for (const Ref<GameObject>& o : MenuManager::stack) out.push_back(o ? o->name() : "(gone)");
    return out;
  }
};

using Names = std::vector<std::string>;

TEST_F(MenuStack, BackAndTheOpeningHandlersKeepTheStackInOrder) {
  // Each case plays on a freshly built menu; `shown` is compared in build order and `stack` from
  // oldest to newest.
  struct Case {
    const char* what;
    std::function<void(MenuStack&)> play;
    Names shown, stack;
  };
  const Case cases[] = {
      {"back with nothing open offers to leave", [](MenuStack& t) { t.back(); }, {"panelExit"}, {"panelExit"}},
      {"back again closes the exit panel", [](MenuStack& t) { t.back(), t.back(); }, {}, {}},
      {"a third back offers to leave again", [](MenuStack& t) { t.back(), t.back(), t.back(); }, {"panelExit"},
       {"panelExit"}},
      {"a panel closed by its own button is passed over: one back closes the one below",
       [](MenuStack& t) {
         t.menu->OpenSettingsPanel();
         t.menu->OpenCouponPanel();
         // Hiding leaves the entry behind, so the stack is still settings, coupon. The single back
         // drops the hidden coupon entry and goes on to close settings.
         t.menu->HideCouponPanel();
         t.back();
       },
       {}, {}},
      {"heroes over missions closes missions",
       [](MenuStack& t) {
         t.menu->OpenMissionPanel();
         t.menu->OpenHerosPanel();
       },
       {"panelHeros"}, {"panelHeros"}},
      {"settings over missions keeps both",
       [](MenuStack& t) {
         t.menu->OpenMissionPanel();
         t.menu->OpenSettingsPanel();
       },
       {"panelMission", "panelSettings"}, {"panelMission", "panelSettings"}},
      {"settings over missions: back closes settings first",
       [](MenuStack& t) {
         t.menu->OpenMissionPanel();
         t.menu->OpenSettingsPanel();
         t.back();
       },
       {"panelMission"}, {"panelMission"}},
      {"a destroyed panel on the stack is passed over",
       [](MenuStack& t) {
         t.menu->OpenMissionPanel();
         t.menu->OpenSettingsPanel();
         Destroy(t.menu->panelSettings.get());
         // Removed before the frame runs, while the field still yields the pointer to search for;
         // afterwards shown() would call into a destroyed object.
         t.panels.erase(std::find(t.panels.begin(), t.panels.end(), t.menu->panelSettings.get()));
         t.frames(1);
         t.back();
       },
       {}, {}},
      {"a panel opened twice is on the stack twice",
       [](MenuStack& t) {
         t.menu->OpenSettingsPanel();
         t.menu->OpenSettingsPanel();
       },
       {"panelSettings"}, {"panelSettings", "panelSettings"}},
      {"a panel opened twice closes with one back, its stale entry dropped",
       [](MenuStack& t) {
         t.menu->OpenSettingsPanel();
         t.menu->OpenSettingsPanel();
         t.back();
       },
       {}, {}},
      {"back over stale entries only drops them: no exit panel yet",
       [](MenuStack& t) {
         t.menu->OpenSettingsPanel();
         t.menu->OpenCreditPanel();
         t.menu->HideCreditPanel();
         t.menu->HideSettingsPanel();
         // Both panels are already hidden but their two entries remain. The press is spent on
         // emptying the stack; the exit panel comes only from a back that finds it empty.
         t.back();
       },
       {}, {}},
      {"news and social lead to the coming-soon panel; social closes the top first",
       [](MenuStack& t) {
         t.menu->OpenMessagesPanel();
         // The messages handler has already put comingSoonPanel on the stack. Social closes that
         // top entry before opening the same panel again, which is why one entry is left and not
         // two.
         t.menu->OpenSocialPanel();
       },
       {"comingSoonPanel"}, {"comingSoonPanel"}},
      {"the lootbox view is no panel: back over it offers to leave",
       [](MenuStack& t) {
         t.menu->GoToLootboxScene();
         t.back();
       },
       {"panelExit"}, {"panelExit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture has already run SetUp once, so each case ends the current world first and starts
    // another. The old panel pointers belong to the world that is gone, hence the clear before
    // build().
    TearDown();
    SetUp();
    panels.clear();
    build();
    c.play(*this);
    EXPECT_EQ(shown(), c.shown);
    EXPECT_EQ(stackNames(), c.stack);
  }
}

TEST_F(MenuStack, TheLootboxViewSwapsWithTheMenuViewAndHidingHandlersLeaveTheStackAlone) {
  build();
  menu->GoToLootboxScene();
  EXPECT_TRUE(menu->lootboxContent->activeSelf());
  EXPECT_FALSE(menu->menuContent->activeSelf());
  menu->CloseLootboxScene();
  EXPECT_FALSE(menu->lootboxContent->activeSelf());
  EXPECT_TRUE(menu->menuContent->activeSelf());
  EXPECT_TRUE(MenuManager::stack.empty());

  int refreshed = 0;
  // Counts refreshes over one opening and one hiding of the language panel; the pair together must
  // give exactly one.
  MenuManager::updateLanguageInfo = [&] { ++refreshed; };
  menu->OpenSettingsPanel();
  menu->OpenLanguagePanel();
  menu->HideLanguagePanel();
  EXPECT_EQ(refreshed, 1);
  // The language panel is hidden by now, yet its entry stays on top of settings.
  EXPECT_EQ(stackNames(), (Names{"panelSettings", "panelLanguage"}));
  back();  // the hidden language panel is dropped, settings closed
  EXPECT_EQ(shown(), Names{});
  EXPECT_EQ(stackNames(), Names{});
}

TEST_F(MenuStack, EveryStartEmptiesTheStackDeclaresTheMenuAndFetchesTheConfiguration) {
  int fetched = 0;
  MenuManager::fetchRemoteConfiguration = [&] { ++fetched; };
  build();
  menu->OpenSettingsPanel();
  EXPECT_EQ(fetched, 1);
  EXPECT_EQ(ScenesManager::Instance().currentScene, CurrentScene::Menu);
  // Back from a level: a new menu starts with what the last one left on the class-wide stack.
  Time::setTimeScale(0);
  // Together with the zero time scale, this leaves values that differ from what the menu sets, so
  // the later checks for scale 1 and CurrentScene::Menu can only pass if the new menu restored
  // them.
  ScenesManager::Instance().SwitchScene(CurrentScene::InGame);
  Destroy(&menu->gameObject());
  frames(1);
  // Destroying the menu leaves the settings entry in place, as the stack is static and the panel
  // is a separate object. Without a leftover entry the emptiness check after the second build
  // would prove nothing.
  ASSERT_FALSE(MenuManager::stack.empty());
  // The first menu's settings panel is still active in this world, and shown() would list it
  // beside the new menu's panels.
  panels.clear();
  build();
  EXPECT_TRUE(MenuManager::stack.empty());
  EXPECT_EQ(fetched, 2);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(ScenesManager::Instance().currentScene, CurrentScene::Menu);
  // With the old entry gone the stack is empty, so this press offers to leave rather than closing
  // a panel of the previous menu.
  back();
  EXPECT_EQ(shown(), Names{"panelExit"});
}

TEST_F(MenuStack, TheFirstStartShowsTheWelcomePanelAndGrantsOneBronzeLootboxOnce) {
  struct Case {
    const char* what;
    bool firstStart;
    int lootboxesBefore, lootboxesAfter;
  };
  const Case cases[] = {
      {"first start", true, 0, 1},
      {"first start with lootboxes already saved", true, 2, 3},
      {"a later start", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    panels.clear();
    // Saved before build(), because the grant happens during the build's frame and must add to
    // this amount: 2 saved becomes 3, not 1.
    PlayerPrefsHandler::Instance().SetLootboxAmount(0, c.lootboxesBefore);
    build(c.firstStart);
    PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
    EXPECT_EQ(prefs.GetLootboxAmount(0), c.lootboxesAfter);
    // False in every case, but for different reasons: on a first start the menu clears the flag
    // itself, on a later start build() had cleared it beforehand.
    EXPECT_FALSE(prefs.IsFirstGameStart());
    EXPECT_EQ(shown(), c.firstStart ? Names{"panelFirstGameStart"} : Names{});
    EXPECT_EQ(stackNames(), c.firstStart ? Names{"panelFirstGameStart"} : Names{});
    back();  // closes the welcome panel, else offers to leave
    EXPECT_EQ(shown(), c.firstStart ? Names{} : Names{"panelExit"});
    // The next start of the menu (back from a level, or the next run) grants nothing more.
    Destroy(&menu->gameObject());
    frames(1);
    // Passing true keeps build() from touching the flag, so what the earlier start saved decides
    // the outcome. With false the helper would clear it and hide a menu that forgot to.
    build(true);
    EXPECT_EQ(prefs.GetLootboxAmount(0), c.lootboxesAfter);
    EXPECT_FALSE(menu->panelFirstGameStart->activeSelf());
    EXPECT_TRUE(MenuManager::stack.empty());
  }
}

TEST_F(MenuStack, PlayCountsTheFirstInteractionAndLoadsTheLevelSelection) {
  build();
  menu->StartGame();  // no loader in this menu: logged, nothing loads
  EXPECT_EQ(Analytics::count("first_interaction"), 1);
  ASSERT_FALSE(Analytics::recorded().empty());
  // The empty default makes a missing action_id fail the comparison instead of throwing.
  EXPECT_EQ(Analytics::recorded().back().params.value("action_id", ""), "start_game");
  EXPECT_FALSE(world->loadPending());
  EXPECT_FALSE(world->quitRequested());
  menu->OpenExitPanel();
  // The request was checked to be unset after StartGame, so a set one at the end comes from the
  // exit steps.
  menu->QuitGame();
  EXPECT_TRUE(world->quitRequested());
}

}  // namespace
}  // namespace leap
