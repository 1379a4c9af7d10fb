// The level map on the real content: which levels are open and how their buttons look, the lock panel's offer and
// buying a level open, the drag limits, and the item choice on the ready panel with its four saved slots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/content/SceneFile.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/services/Analytics.hpp"
#include "engine/services/Preferences.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/meta/ItemSelectionManager.hpp"
#include "game/meta/LevelSelectionManager.hpp"
#include "game/meta/UnlockLevelManager.hpp"
#include "game/online/FriendAtThisLevelHandler.hpp"
#include "game/online/LeaderboardHandler.hpp"
#include "tests/TestFolders.hpp"
#include "tests/game/play/FlowTestSupport.hpp"

namespace leap {
namespace {

class LevelMap : public flowtest::FlowWorld {
 public:
  void SetUp() override {
    FlowWorld::SetUp();
    ASSERT_TRUE(installContent(*world));
  }
  PlayerPrefsHandler& prefs() { return PlayerPrefsHandler::Instance(); }
  // A new world on an empty data folder: a table case starts from a fresh save.
  void fresh() {
    world.reset();
    PlayerPrefsHandler::setBackend(
        std::shared_ptr<Preferences>(Preferences::open((dataDir / std::to_string(++runs_)).string())));
    world = std::make_unique<World>();
    world->system<InputSystem>();
    ASSERT_TRUE(installContent(*world));
  }
  void open() {
    ASSERT_TRUE(world->loadSceneNow(world->buildIndexOf("LevelSelection")));
    frames(1);
    map = world->findObjectOfType<LevelSelectionManager>();
    ASSERT_NE(map, nullptr);
    ASSERT_FALSE(map->levels().empty());
  }
  Level& level(int i) { return *map->levels().at(static_cast<size_t>(i)).get(); }
  static bool shown(const Ref<GameObject>& o) { return o && o->activeSelf(); }
  static std::string text(const Ref<Text>& t) { return t ? t->text : "?"; }
  static void click(const Ref<Button>& b) { b->click(); }
  static void click(GameObject* o) { o->GetComponent<Button>()->click(); }
  GameObject* child(const Ref<GameObject>& parent, const std::string& path) {
    Transform* t = parent->transform().find(path);
    return t ? &t->gameObject() : nullptr;
  }
  UnlockLevelManager& unlock() { return *map->levelLockPanelUnlockLevelManager.get(); }
  // The ready panel's item choice, shown once so it has started.
  ItemSelectionManager& items() {
    if (!shown(map->levelReadyPanel)) {
      map->SelectLevel(&level(0).gameObject());
      frames(1);
    }
    return *map->itemSelectionManager.get();
  }
  std::vector<std::string> slots() {
    return {prefs().GetSelectedLevelItems1(), prefs().GetSelectedLevelItems2(), prefs().GetSelectedLevelItems3(),
            prefs().GetSelectedLevelItems4()};
  }
  std::vector<std::string> selectedEvents() {
    std::vector<std::string> keys;
    for (const AnalyticsEvent& e : Analytics::recorded())
      if (e.name == "level_selected_item") keys.push_back(e.params.value("key", "?"));
    return keys;
  }
  LevelSelectionManager* map = nullptr;

 private:
  int runs_ = 0;
};

// The look of a button: "locked" (as made), "plain" (open, no stars: the default number on the without-stars
// sprite) or "starred" (the unlocked number on the with-star sprite), and which star badge shows.
struct Look {
  std::string style;
  int badge;  // 0 none, else the 1-, 2- or 3-star badge
  bool operator==(const Look&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Look& l) { return o << l.style << "/" << l.badge; }

Look lookOf(const Level& l, const LevelSelectionManager& m) {
  const int badge = LevelMap::shown(l.threeStars) ? 3 : LevelMap::shown(l.twoStars) ? 2 : LevelMap::shown(l.oneStar) ? 1 : 0;
  const SpriteRef& sprite = l.stageImage->sprite;
  if (sprite == m.levelCompleteWithoutStarsSprite && LevelMap::shown(l.numberDefault) &&
      !LevelMap::shown(l.numberUnlocked))
    return {"plain", badge};
  if (sprite == m.levelCompleteSpriteWithMinOneStarSprite && LevelMap::shown(l.numberUnlocked) &&
      !LevelMap::shown(l.numberDefault))
    return {"starred", badge};
  if (!LevelMap::shown(l.numberDefault) && !LevelMap::shown(l.numberUnlocked)) return {"locked", badge};
  return {"mixed", badge};
}

TEST_F(LevelMap, OpensLevelsInOrderAndShowsTheirStars) {
  struct Case {
    const char* what;
    std::set<int> completed;
    std::map<int, std::set<int>> stars;  // level → earned stars
    std::vector<Look> looks;             // levels 0.. in order
    std::vector<bool> offers;            // the lock panel's unlock offer, for locked levels
  };
  const Case cases[] = {
      {"a fresh save", {}, {}, {{"plain", 0}, {"locked", 0}, {"locked", 0}}, {false, true, false}},
      {"0 and 1 completed", {0, 1}, {},
       {{"plain", 0}, {"plain", 0}, {"plain", 0}, {"locked", 0}, {"locked", 0}}, {false, false, false, true, false}},
      {"stars of levels 0 and 1", {0, 1}, {{0, {0, 2}}, {1, {0, 1, 2}}, {2, {1}}},
       {{"starred", 2}, {"starred", 3}, {"starred", 1}, {"locked", 0}}, {false, false, false, true}},
      {"a gap: 0 and 2 completed", {0, 2}, {{3, {0}}},
       {{"plain", 0}, {"plain", 0}, {"locked", 0}, {"starred", 1}, {"locked", 0}}, {false, false, true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    for (int l : c.completed) prefs().SetLevelCompleted(0, l, 1);
    for (const auto& [l, s] : c.stars)
      for (int star : s) prefs().SetPlayerStar(0, l, star, 1);
    open();
    for (size_t i = 0; i < c.looks.size(); ++i) {
      SCOPED_TRACE("level " + std::to_string(i));
      Level& l = level(static_cast<int>(i));
      EXPECT_EQ(lookOf(l, *map), c.looks[i]);
      if (c.looks[i].style != "locked")
        EXPECT_EQ(text(c.looks[i].style == "plain" ? l.numberDefaultText : l.numberUnlockedText), std::to_string(i + 1));
      // A tap: an open level shows the ready panel, a locked one the lock panel with or without the offer.
      map->SelectLevel(&l.gameObject());
      const bool open = c.looks[i].style != "locked";
      EXPECT_EQ(shown(map->levelReadyPanel), open);
      EXPECT_EQ(shown(map->levelLockPanel), !open);
      EXPECT_EQ(shown(map->levelUnlockButtonHolder), c.offers[i]);
      if (open) {
        EXPECT_EQ(text(map->levelReadyPanelLevelNumberText), "Level " + std::to_string(i + 1));
        EXPECT_EQ(map->leaderboardHandler->leaderboardName, "high_score_level_" + std::to_string(i));
        EXPECT_EQ(map->friendAtThisLevelHandler->levelNr, static_cast<int>(i));
        EXPECT_EQ(map->friendAtThisLevelHandler->levelSelectionManager.get(), map);
      } else {
        EXPECT_EQ(text(map->levelLockPanelLevelNumberText), "Level " + std::to_string(i + 1));
        EXPECT_EQ(text(map->levelLockPanelRequiredLevelText), "Required Level " + std::to_string(i));
        EXPECT_EQ(map->leaderboardHandlerLocked->leaderboardName, "high_score_level_" + std::to_string(i));
      }
      map->HideLevelPanel();
      EXPECT_FALSE(shown(map->levelReadyPanel) || shown(map->levelLockPanel) || shown(map->levelUnlockButtonHolder));
    }
  }
}

// Buying level 3 (shown 4) with levels 0 and 1 completed: the price is paid once, level 2 counts as completed and
// the map reloads with level 3 open; one coin or diamond short shows the not-enough panel and pays nothing.
TEST_F(LevelMap, BuyingALockedLevelOpensItOrSaysThereIsNotEnough) {
  struct Case {
    const char* what;
    bool coins;
    int have;
    bool bought;
  };
  const Case cases[] = {
      {"300 coins", true, 300, true},
      {"299 coins", true, 299, false},
      {"15 diamonds", false, 15, true},
      {"14 diamonds", false, 14, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    prefs().SetLevelCompleted(0, 0, 1);
    prefs().SetLevelCompleted(0, 1, 1);
    prefs().SetCoins(c.coins ? c.have : 0);
    prefs().SetDiamonds(c.coins ? 0 : c.have);
    open();
    map->SelectLevel(&level(3).gameObject());
    ASSERT_TRUE(shown(map->levelUnlockButtonHolder));
    click(map->levelUnlockButton);
    ASSERT_TRUE(shown(map->levelLockPanelUnlock));
    UnlockLevelManager& u = unlock();
    EXPECT_EQ(text(u.unlockQuestionTitleText), "Do you want to unlock Level 4?");
    EXPECT_EQ(text(u.unlockCoinsCostText), "300");
    EXPECT_EQ(text(u.unlockDiamondsCostText), "15");
    click(child(map->levelLockPanelUnlock, c.coins ? "CoinsOffer" : "DiamondsOffer"));
    ASSERT_TRUE(shown(u.areYouSurePanel));
    EXPECT_EQ(text(u.unlockQuestionText),
              c.coins ? "Do you want to unlock Level 4 for 300 Coins?" : "Do you want to unlock Level 4 for 15 Diamonds?");
    click(u.acceptUnlockingCostButton);
    frames(1);
    EXPECT_EQ(shown(u.notEnoughPanel), !c.bought);
    EXPECT_EQ(prefs().HasLevelCompleted(0, 2), c.bought ? 1 : 0);
    EXPECT_EQ(c.coins ? prefs().GetCoins() : prefs().GetDiamonds(), c.bought ? 0 : c.have);
    EXPECT_EQ(world->loadPending(), c.bought);
    if (!c.bought) {
      click(u.acceptUnlockingCostButton);  // again: still nothing paid
      EXPECT_EQ(c.coins ? prefs().GetCoins() : prefs().GetDiamonds(), c.have);
      continue;
    }
    for (int i = 0; i < 120 && world->loadPending(); ++i) frames(1);
    frames(2);
    map = world->findObjectOfType<LevelSelectionManager>();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(level(3).PreviousLevelCompleted());
    EXPECT_EQ(lookOf(level(3), *map), (Look{"plain", 0}));
    EXPECT_EQ(lookOf(level(4), *map), (Look{"locked", 0}));
  }
}

// A drag moves the map by the pointer's sideways movement in canvas units; a step that would pass either limit is
// dropped whole, not clamped.
TEST_F(LevelMap, DragStepsPastTheLimitsAreDroppedWhole) {
  open();
  LevelSelectionMovement* m = map->movement.get();
  ASSERT_NE(m, nullptr);
  RectTransform* rt = m->GetComponent<RectTransform>();
  const float scale = rt->frame().canvasScale;
  const float first = m->FirstXPos, last = m->LastXPos;
  ASSERT_LT(last, first);
  auto drag = [&](float fromX, float toX) {
    m->onBeginDrag({{fromX, 300}, {fromX, 300}, {}});
    m->onDrag({{toX, 310}, {fromX, 300}, {toX - fromX, 10}});
  };
  struct Step {
    const char* what;
    float pixels;  // pointer movement
    float want;    // the map's x after it
  };
  const float toLast = (last - first) * scale;
  const Step steps[] = {
      {"right at the left end: dropped", 10, first},
      {"left by 120 px", -120, first - 120 / scale},
      {"left past the last limit: dropped", toLast, first - 120 / scale},
      {"back right by 120 px: at the first limit", 120, first},
      {"all the way left: exactly the last limit", toLast, last},
      {"one more pixel left: dropped", -1, last},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    drag(600, 600 + s.pixels);
    EXPECT_NEAR(m->x(), s.want, 0.01f);
    EXPECT_EQ(rt->anchoredPosition.y, 0.0f) << "only sideways";
  }
}

// Through the pointer at 1280x720: a press on a button that is dragged away moves the map and opens nothing; a
// tap opens the level; an open panel covers the map and takes the taps and drags meant for it.
TEST_F(LevelMap, DraggingFromAButtonMovesTheMapAndPanelsTakeTheMapsTaps) {
  open();
  world->system<UiSystem>().setScreenSize(1280, 720);
  frames(1);
  auto feed = [this](std::initializer_list<std::pair<PointerEvent::Type, Vec2>> events) {
    for (const auto& [type, at] : events) {
      Input::feedPointer({type, at});
      frames(1);
    }
  };
  using T = PointerEvent::Type;
  const LevelSelectionMovement& m = *map->movement.get();
  // Level 3's button (locked) pressed, dragged 200 px left in two steps: the first step only starts the drag.
  feed({{T::Down, {520, 305}}, {T::Move, {420, 305}}, {T::Move, {320, 305}}, {T::Up, {320, 305}}});
  EXPECT_NEAR(m.x(), -100 * 1.5f, 0.01f);
  EXPECT_FALSE(shown(map->levelLockPanel)) << "a drag is no tap";
  // Level 1's button, 100 px further left now, tapped.
  feed({{T::Down, {73, 380}}, {T::Up, {73, 380}}});
  ASSERT_TRUE(shown(map->levelReadyPanel));
  // Over the ready panel: a tap where level 3's button lies and a drag change nothing beneath.
  feed({{T::Down, {420, 560}}, {T::Up, {420, 560}}, {T::Down, {420, 560}}, {T::Move, {700, 560}}, {T::Up, {700, 560}}});
  EXPECT_FALSE(shown(map->levelLockPanel));
  EXPECT_NEAR(m.x(), -150, 0.01f);
  EXPECT_TRUE(shown(map->levelReadyPanel));
}

// The wheel over the map moves it sideways, a turn down towards the later levels, stopping at both limits; over
// an open panel it leaves the map alone.
TEST_F(LevelMap, TheWheelMovesTheMapSidewaysWithinItsLimits) {
  open();
  world->system<UiSystem>().setScreenSize(1280, 720);
  frames(1);
  const LevelSelectionMovement& m = *map->movement.get();
  const float first = m.FirstXPos, last = m.LastXPos, step = m.wheelStep;
  ASSERT_LT(last, first - 3 * step);
  struct Turn {
    const char* what;
    float steps;  // up positive
    float want;
  };
  const Turn turns[] = {{"up at the first end: held", 1, first},
                        {"one down: on towards the later levels", -1, first - step},
                        {"one tilt right: the same way", 0, first - 2 * step},
                        {"one up: back", 1, first - step},
                        {"far down: held at the last limit", -100, last},
                        {"down at the last limit: held", -1, last},
                        {"far up: held at the first limit", 100, first}};
  for (const Turn& t : turns) {
    SCOPED_TRACE(t.what);
    const Vec2 wheel = t.steps == 0 ? Vec2{1, 0} : Vec2{0, t.steps};
    Input::feedPointer({PointerEvent::Type::Scroll, {640, 360}, wheel});
    frames(1);
    EXPECT_NEAR(m.x(), t.want, 0.01f);
  }
  // Level 1's button tapped: over its ready panel the wheel moves nothing beneath.
  Input::feedPointer({PointerEvent::Type::Down, {173, 380}});
  frames(1);
  Input::feedPointer({PointerEvent::Type::Up, {173, 380}});
  frames(1);
  ASSERT_TRUE(shown(map->levelReadyPanel));
  Input::feedPointer({PointerEvent::Type::Scroll, {420, 560}, {0, -1}});
  frames(1);
  EXPECT_NEAR(m.x(), first, 0.01f);
}

// One button per listed level in list order; the slots left over are hidden, and the drag stops with the last
// button in view. More levels than slots keep the first ones and log an error.
TEST_F(LevelMap, MakesOneButtonPerListedLevelWhateverTheirCount) {
  for (int count : {1, 6, 19, 21}) {
    SCOPED_TRACE(std::to_string(count) + " levels");
    std::vector<SceneInfo> list = {{"Menu", "scenes/Menu.json"}, {"LevelSelection", "scenes/LevelSelection.json"}};
    for (int i = 0; i < count; ++i)
      list.push_back({"Level_1_" + std::to_string(i + 1), "levels/Level_1_" + std::to_string(i + 1) + ".tmj"});
    world->setBuildList(list);
    const int errors = Log::errorCount();
    open();
    const int made = std::min(count, 19);
    ASSERT_EQ(map->levels().size(), static_cast<size_t>(made));
    EXPECT_EQ(Log::errorCount() - errors, count > 19 ? 1 : 0);
    for (int i = 0; i < made; ++i) {
      EXPECT_EQ(level(i).sceneName, list[static_cast<size_t>(i) + 2].name);
      EXPECT_EQ(level(i).levelNr, i);
    }
    GameObject& slots = *map->levelButtonSlots.get();
    for (int i = 0; i < slots.transform().childCount(); ++i)
      EXPECT_EQ(slots.transform().child(i)->gameObject().activeSelf(), i < made) << "slot " << i;
    // With the map at its last limit the last button sits within the view, and the first at the first limit.
    const LevelSelectionMovement& m = *map->movement.get();
    const float lastX = level(made - 1).gameObject().transform().parent()->gameObject().GetComponent<RectTransform>()
                            ->anchoredPosition.x;
    const float firstX = level(0).gameObject().transform().parent()->gameObject().GetComponent<RectTransform>()
                             ->anchoredPosition.x;
    EXPECT_LE(lastX + m.LastXPos, map->viewHalfWidth + 0.5f);
    EXPECT_GE(firstX + m.FirstXPos, -map->viewHalfWidth - 0.5f);
    EXPECT_LE(m.LastXPos, m.FirstXPos);
  }
}

// The item choice: slots in the fixed item order whatever the click order, four chosen grey the rest, and the
// restore skips unknown and repeated slots.
TEST_F(LevelMap, ItemChoiceFillsTheSlotsInItemOrder) {
  using I = ItemSelectionManager;
  struct Case {
    const char* what;
    std::vector<void (I::*)()> clicks;
    std::vector<std::string> slots;
  };
  const Case cases[] = {
      {"shield, magnet, gravity coins", {&I::ShieldItemClicked, &I::MagnetItemClicked, &I::GravityItemClicked},
       {"item_shield", "item_magnet", "item_gravity_coins", ""}},
      {"gravity coins, shield, magnet", {&I::GravityItemClicked, &I::ShieldItemClicked, &I::MagnetItemClicked},
       {"item_shield", "item_magnet", "item_gravity_coins", ""}},
      {"magnet twice: chosen and unchosen", {&I::MagnetItemClicked, &I::FeatherItemClicked, &I::MagnetItemClicked},
       {"item_feather", "", "", ""}},
      {"five clicks: the fifth is greyed out",
       {&I::PlusTimeItemClicked, &I::IceItemClicked, &I::SpeedItemClicked, &I::SuperItemClicked, &I::ShieldItemClicked},
       {"item_super", "item_Speed", "item_freeze", "item_plus_time"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    Analytics::clearRecorded();
    open();
    for (auto clickItem : c.clicks) (items().*clickItem)();
    items().SaveSelectedItems();
    EXPECT_EQ(slots(), c.slots);
    std::vector<std::string> sent;
    for (const std::string& s : c.slots)
      if (!s.empty()) sent.push_back(s);
    EXPECT_EQ(selectedEvents(), sent) << "one event per filled slot, in slot order";
  }
}

TEST_F(LevelMap, FourChosenItemsGreyTheRestUntilOneIsUnchosen) {
  prefs().SetItemShieldAmount(3);
  open();
  ItemSelectionManager& s = items();
  EXPECT_EQ(s.items[0].count->text, "3");  // the stock as saved
  EXPECT_EQ(s.items[1].count->text, "0");
  s.ShieldItemClicked();  // stock 3
  s.SuperItemClicked();   // stock 0: may be chosen too
  s.FeatherItemClicked();
  s.SpeedItemClicked();
  for (int i = 0; i < 8; ++i) {
    const bool chosen = i < 4;
    EXPECT_EQ(s.isChosen(i), chosen) << i;
    EXPECT_EQ(s.items[i].button->color, chosen ? ItemSelectionManager::kAvailable : ItemSelectionManager::kGreyedOut)
        << i;
    EXPECT_EQ(s.items[i].number->activeSelf(), !chosen) << "the stock badge gives way to the check mark";
  }
  s.MagnetItemClicked();
  EXPECT_FALSE(s.isChosen(5)) << "greyed out";
  s.SpeedItemClicked();  // unchosen: all eight choosable again
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.items[i].button->color, ItemSelectionManager::kAvailable) << i;
  s.MagnetItemClicked();
  EXPECT_TRUE(s.isChosen(5));
}

TEST_F(LevelMap, RestoringSkipsUnknownAndRepeatedSlotsAndClosingThePanelSaves) {
  prefs().SetSelectedLevelItems1(std::string("item_magnet"));
  prefs().SetSelectedLevelItems2(std::string("item_speed"));  // not an identifier: they are case-sensitive
  prefs().SetSelectedLevelItems3(std::string("item_magnet"));
  prefs().SetSelectedLevelItems4(std::string("item_Speed"));
  open();
  // A locked level's panel closed before the ready panel was ever shown keeps the saved choice.
  map->SelectLevel(&level(2).gameObject());
  map->HideLevelPanel();
  EXPECT_EQ(slots(), (std::vector<std::string>{"item_Speed", "item_magnet", "", ""}));
  Analytics::clearRecorded();
  ItemSelectionManager& s = items();
  EXPECT_EQ(s.chosen(), (std::vector<std::string>{"item_Speed", "item_magnet"}));
  EXPECT_FALSE(s.items[3].number->activeSelf());
  EXPECT_TRUE(s.items[0].number->activeSelf());
  // Closing the ready panel alone saves the marks, in item order.
  map->SelectLevel(&level(0).gameObject());
  map->HideLevelPanel();
  EXPECT_EQ(slots(), (std::vector<std::string>{"item_Speed", "item_magnet", "", ""}));
  EXPECT_EQ(selectedEvents(), (std::vector<std::string>{"item_Speed", "item_magnet"}));
  // Nothing chosen: every slot is cleared and the next start shows no marks.
  s.SpeedItemClicked();
  s.MagnetItemClicked();
  map->HideLevelPanel();
  EXPECT_EQ(slots(), (std::vector<std::string>{"", "", "", ""}));
  open();
  EXPECT_TRUE(items().chosen().empty());
}

// The game itself on a data folder where level 0 is completed: the report's map shows level 1 (shown 2) open and
// level 2 locked with the offer to buy it.
TEST(LevelMapRun, ASeededCompletionOpensTheNextButtonInTheReport) {
  const auto dir = freshTempFolder("leapling_levelmap_");
  const auto data = dir / "data";
  {
    auto p = Preferences::open(data.string());
    p->setInt("level_completed00", 1);
    p->setInt("level_stars_collected001", 1);
    p->setInt("level_stars_collected010", 1);
    p->setInt("level_stars_collected012", 1);
  }
  const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LEAPLING_QUIET=1 '") +
                          LEAPLING_BINARY + "' --headless --frames 10 --scene LevelSelection --data-dir '" +
                          data.string() + "' --report '" + (dir / "run.json").string() + "' --screenshot '" +
                          (dir / "map.png").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(dir / "run.json");
  const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(report.contains("level_map") && report["level_map"].is_object());
  const nlohmann::json& b = report["level_map"]["buttons"];
  ASSERT_GE(b.size(), 3u);
  EXPECT_EQ(b[0]["unlocked"], true);
  EXPECT_EQ(b[0]["completed"], true);
  EXPECT_EQ(b[0]["stars"], 1);
  EXPECT_EQ(b[1]["level"], 1);
  EXPECT_EQ(b[1]["unlocked"], true);
  EXPECT_EQ(b[1]["unlock_offer"], false);
  EXPECT_EQ(b[1]["stars"], 2) << "stars of an open level count before it is completed";
  EXPECT_EQ(b[1]["completed"], false);
  EXPECT_EQ(b[2]["unlocked"], false);
  EXPECT_EQ(b[2]["unlock_offer"], true);
  EXPECT_EQ(b[2]["cost"], (nlohmann::json{{"coins", 300}, {"diamonds", 15}}));
  EXPECT_EQ(report["level_map"]["panels"], nlohmann::json::array());
  EXPECT_TRUE(std::filesystem::exists(dir / "map.png"));
  if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace leap
