/*
 * Builds the level map and handles what is pressed on it. Awake copies one template button per
 * level scene into the slots, and each button leads to SelectLevel, which opens the ready panel
 * for an open level or the lock panel for a locked one, with an unlock offer where OffersUnlock
 * allows it. Play saves the chosen items and then either starts the level or opens the hearts
 * panel, where a finished video adds a heart. Progress is read from PlayerPrefsHandler by world
 * and zero-based level number. The last part registers a report section that reads the live map.
 */
#include "game/meta/LevelSelectionManager.hpp"

#include "engine/core/Registry.hpp"
#include <algorithm>

#include "engine/app/App.hpp"
#include "engine/app/Report.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/LevelLoader.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/ScenesManager.hpp"
#include "game/core/SoundManager.hpp"
#include "game/meta/ItemSelectionManager.hpp"
#include "game/meta/ShopManager.hpp"
#include "game/meta/UnlockLevelManager.hpp"
#include "game/online/FriendAtThisLevelHandler.hpp"
#include "game/online/LeaderboardHandler.hpp"
#include "game/online/RewardedVideo.hpp"

namespace leap {

namespace {
// The reference current() returns: set in Awake, cleared in OnDestroy, and empty while no map
// exists.
Ref<LevelSelectionManager>& liveMap() {
  static Ref<LevelSelectionManager> map;
  return map;
}
void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
bool shown(const Ref<GameObject>& o) {
  const GameObject* g = o.get();
  return g && g->activeSelf();
}
void setText(const Ref<Text>& t, const std::string& s) {
  if (Text* label = t.get()) label->text = s;
}
bool endsWith(const std::string& s, const std::string& end) {
  // The length is compared first, because the unsigned subtraction would wrap around for a string
  // shorter than the ending.
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
// Shared by the ready and lock panels, which have separate boards. The board name uses the
// zero-based number: the level labelled "Level 1" has "high_score_level_0". Positions and the
// loading flag are reset so that nothing from the level picked before carries over.
void pointBoards(const Ref<LeaderboardHandler>& board, const Ref<FriendAtThisLevelHandler>& friends, int levelNr,
                 LevelSelectionManager* map) {
  if (LeaderboardHandler* b = board.get()) {
    b->leaderboardName = "high_score_level_" + std::to_string(levelNr);
    b->highestPosition = 0;
    b->highestPositionFriend = 0;
    b->loading = false;
  }
  if (FriendAtThisLevelHandler* f = friends.get()) {
    f->levelNr = levelNr;
    f->levelSelectionManager = Ref<LevelSelectionManager>(map);
  }
}
}  // namespace

// ---------------- Level ----------------

void Level::Awake() {
  // An image that is already set is kept; otherwise the one on the button itself is used.
  if (!stageImage) stageImage = Ref<Image>(GetComponent<Image>());
}

void Level::Start() {
  // A locked level keeps the look of the template.
  if (PreviousLevelCompleted()) ShowLook();
}

bool Level::PreviousLevelCompleted() const {
  // The first level is open from the start, and testing for it first avoids asking about level -1.
  // Elsewhere just the value 1 counts as completed.
  return levelNr == 0 || PlayerPrefsHandler::Instance().HasLevelCompleted(worldNr, levelNr - 1) == 1;
}

int Level::StarsCollected() const {
  int stars = 0;
  // Stars are saved separately and simply counted, so having the first and third but not the
  // second still gives 2.
  for (int s = 0; s < 3; ++s) stars += PlayerPrefsHandler::Instance().HasPlayerStar(worldNr, levelNr, s) == 1 ? 1 : 0;
  return stars;
}

void Level::ShowLook() {
  const LevelSelectionManager* map = levelSelectionManager.get();
  Image* image = stageImage.get();
  // Players see numbers from 1, the code counts from 0.
  const std::string number = std::to_string(levelNr + 1);
  // The look for at least one star is set up first, and the case without stars below reverses it.
  // With levelNr 4 and two stars the button keeps this sprite, shows "5" in the unlocked number
  // and turns on twoStars.
  if (image && map) image->sprite = map->GetLevelCompleteSpriteWithMinOneStarSprite();
  if (GameObject* o = numberUnlocked.get()) o->SetActive(true);
  if (GameObject* o = numberDefault.get()) o->SetActive(false);
  setText(numberUnlockedText, number);
  switch (StarsCollected()) {
    case 0:
      if (image && map) image->sprite = map->GetLevelCompleteWithoutStarsSprite();
      if (GameObject* o = numberUnlocked.get()) o->SetActive(false);
      if (GameObject* o = numberDefault.get()) o->SetActive(true);
      setText(numberDefaultText, number);
      break;
    case 1: show(oneStar, true); break;
    case 2: show(twoStars, true); break;
    // Reached with 3 stars, the one value left, as StarsCollected returns 0 to 3.
    default: show(threeStars, true); break;
  }
}

// ---------------- LevelSelectionMovement ----------------

float LevelSelectionMovement::x() const {
  const RectTransform* rt = GetComponent<RectTransform>();
  // An object without a RectTransform reports its plain local position instead.
  return rt ? rt->anchoredPosition.x : transform().localPosition().x;
}

// Drag steps are measured from one event to the next, so the first needs this starting point.
void LevelSelectionMovement::onBeginDrag(const PointerData& p) { lastMousePosition = p.position; }

void LevelSelectionMovement::onDrag(const PointerData& p) {
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  // Pointer pixels to the map's canvas units.
  float scale = 1;
  // The lower bound keeps the division below from dividing by zero. At a canvas scale of 2, a
  // pointer move of 40 pixels shifts the map by 20 units.
  scale = std::max(rt->frame().canvasScale, 1e-6f);
  const float before = rt->anchoredPosition.x;
  const float after = before + (p.position.x - lastMousePosition.x) / scale;
  // FirstXPos is the upper limit and LastXPos the lower one. A step that would cross a limit is
  // dropped whole, not shortened: with limits 0 and -500, a step of +15 from -10 leaves the map at
  // -10.
  if (after <= FirstXPos && after >= LastXPos) rt->anchoredPosition.x = after;
  lastMousePosition = p.position;
}

void LevelSelectionMovement::onScroll(const PointerData& p) {
  RectTransform* rt = GetComponent<RectTransform>();
  // std::clamp requires its lower bound not to exceed the upper one, so reversed limits end the
  // call here.
  if (!rt || LastXPos > FirstXPos) return;
  // Both wheel axes move the map, with opposite signs: y = 1 adds one wheelStep to the position, x
  // = 1 takes one away.
  const float steps = p.wheel.y - p.wheel.x;
  // Unlike a drag, a scroll step that goes too far stops exactly at the limit.
  rt->anchoredPosition.x = std::clamp(rt->anchoredPosition.x + steps * wheelStep, LastXPos, FirstXPos);
}

// ---------------- LevelSelectionManager ----------------

LevelSelectionManager* LevelSelectionManager::current() { return liveMap().get(); }

// True for a level whose predecessor is itself open, so a locked level gets an offer if it is the
// next one to be reached. Level index 5, locked because 4 isn't completed, is offered once 3 is
// completed; index 1 qualifies at once because index 0 is open from the start. Whether the level
// is locked is not tested here, so callers check that first.
bool LevelSelectionManager::OffersUnlock(const Level& level) {
  return level.levelNr == 1 ||
         (level.levelNr >= 2 && PlayerPrefsHandler::Instance().HasLevelCompleted(level.worldNr, level.levelNr - 2) == 1);
}

void LevelSelectionManager::Awake() {
  liveMap() = Ref<LevelSelectionManager>(this);
  for (const Ref<GameObject>& o : leaderboards) show(o, false);
  // The buttons are made in Awake so that levels() is filled before Start runs.
  PlaceLevelButtons();
}

void LevelSelectionManager::OnDestroy() {
  // Another map may have registered itself by now, and its entry must stay.
  if (liveMap().get() == this) liveMap().reset();
}

void LevelSelectionManager::PlaceLevelButtons() {
  GameObject* templ = levelButtonTemplate.get();
  GameObject* slots = levelButtonSlots.get();
  if (!templ || !slots) {
    logError("LevelSelectionManager on '", gameObject().name(), "': levelButtonTemplate or levelButtonSlots is not set");
    return;
  }
  // Copies of an inactive template start inactive too, which leaves time to fill in their Level
  // before it wakes up.
  templ->SetActive(false);
  std::vector<std::string> scenes;
  // A build list entry counts as a level if its path ends in ".tmj". Its place among those entries
  // becomes the level number, which is also the key for saved progress, so reordering the list
  // would attach stars and completions to different levels.
  for (const SceneInfo& s : World::current().buildList())
    if (endsWith(s.path, ".tmj")) scenes.push_back(s.name);
  const int slotCount = slots->transform().childCount();
  // Naming scenes[slotCount] below is valid just because this test has shown that there are more
  // scenes than slots.
  if (static_cast<int>(scenes.size()) > slotCount)
    logError("the level map has room for ", slotCount, " levels; the build list names ", scenes.size(),
             ": the levels from '", scenes[slotCount], "' on get no button");
  // Positions of the first and last used slots, from which the drag limit is worked out at the
  // end. If they lie 3000 apart and viewHalfWidth is 400, the map may move 2200 units, unless
  // LastXPos already allows less. If the levels fit into the view, the distance is 0 and the map
  // stays at FirstXPos.
  float firstX = 0, lastX = 0;
  for (int i = 0; i < slotCount; ++i) {
    GameObject& slot = slots->transform().child(i)->gameObject();
    // With ten slots and six scenes, slots 6 to 9 are switched off and get no button.
    const bool used = i < static_cast<int>(scenes.size());
    slot.SetActive(used);
    if (!used) continue;
    if (const RectTransform* rt = slot.GetComponent<RectTransform>()) {
      if (i == 0) firstX = rt->anchoredPosition.x;
      // Overwritten by each used slot, so the last one remains.
      lastX = rt->anchoredPosition.x;
    }
    GameObject* b = Instantiate(*templ, {0, 0, 0}, {}, &slot.transform());
    if (!b) continue;
    b->setName(scenes[i]);
    // The button is a child of its slot, so zero places it at the slot's own anchor point.
    if (RectTransform* rt = b->GetComponent<RectTransform>()) rt->anchoredPosition = {0, 0};
    Level* level = b->GetComponent<Level>();
    if (!level) {
      logError("LevelSelectionManager on '", gameObject().name(), "': the level button template has no Level");
      // A copy without a Level stays hidden and is not added to levels_.
      b->SetActive(false);
      continue;
    }
    // These fields are set before SetActive, because Level::Start uses the numbers and the map to
    // choose the look.
    level->sceneName = scenes[i];
    level->levelNr = i;
    level->worldNr = 0;
    level->levelSelectionManager = Ref<LevelSelectionManager>(this);
    b->SetActive(true);
    levels_.push_back(Ref<Level>(level));
    if (Button* button = b->GetComponent<Button>()) {
      // The listener holds Refs, so a click that comes after the map is gone does nothing.
      Ref<LevelSelectionManager> self(this);
      Ref<GameObject> object(b);
      button->onClick.AddListener([self, object] {
        if (LevelSelectionManager* me = self.get()) me->SelectLevel(object.get());
      });
    }
  }
  // The drag stops with the last level's button in view, however many levels there are.
  if (LevelSelectionMovement* m = movement.get(); m && !levels_.empty())
    m->LastXPos = std::max(m->LastXPos, m->FirstXPos - std::max(0.0f, lastX - firstX - 2 * viewHalfWidth));
}

void LevelSelectionManager::Start() {
  ScenesManager::Instance().SwitchScene(CurrentScene::LevelSelection);
  if (ShopManager* shop = shopManager.get()) {
    shop->UpdateHearts();
    shop->UpdateDiamonds();
    shop->UpdateCoins(false);
  }
  setText(collectedStars, std::to_string(PlayerPrefsHandler::Instance().GetLevelStarsAmountCollectedOverall()));
}

void LevelSelectionManager::SelectLevel(GameObject* button) {
  SoundManager::Instance().PlayButtonSound();
  // A null button and one without a Level end in the same error message; the button may be null
  // because the click listener passes on whatever its Ref still holds.
  const Level* level = button ? button->GetComponent<Level>() : nullptr;
  if (!level) {
    logError("LevelSelectionManager: SelectLevel needs a level button, got '", button ? button->name() : "nothing",
             "'");
    return;
  }
  const int nr = level->levelNr;
  const int world = level->worldNr;
  if (level->PreviousLevelCompleted()) {
    // The boards are pointed at the level before the panel appears, so code that runs when it
    // becomes active already sees the new level.
    pointBoards(leaderboardHandler, friendAtThisLevelHandler, nr, this);
    show(levelReadyPanel, true);
    if (Button* play = playButton.get()) {
      Ref<LevelSelectionManager> self(this);
      // Copied out of the level, as the button object may no longer exist when Play is pressed.
      const std::string scene = level->sceneName;
      // One Play button serves the whole map, so the listener is set, not added; otherwise levels
      // picked earlier would be started as well.
      play->onClick.SetListener([self, scene] {
        if (LevelSelectionManager* me = self.get()) me->Play(scene);
      });
    }
    setText(levelReadyPanelLevelNumberText, "Level " + std::to_string(nr + 1));
    return;
  }
  setText(levelLockPanelLevelNumberText, "Level " + std::to_string(nr + 1));
  // The required level is the one before, and its one-based number equals this level's index:
  // index 4 shows "Level 5" and "Required Level 4".
  setText(levelLockPanelRequiredLevelText, "Required Level " + std::to_string(nr));
  pointBoards(leaderboardHandlerLocked, friendAtThisLevelHandlerLocked, nr, this);
  show(levelLockPanel, true);
  // Leaves the unlock button alone, relying on HideLevelPanel to have hidden it when the panel
  // last closed.
  if (!OffersUnlock(*level)) return;
  show(levelUnlockButtonHolder, true);
  if (Button* unlock = levelUnlockButton.get()) {
    Ref<LevelSelectionManager> self(this);
    unlock->onClick.SetListener([self, nr, world] {
      if (LevelSelectionManager* me = self.get()) me->Unlock(nr, world);
    });
  }
}

void LevelSelectionManager::Play(const std::string& sceneName) {
  // Saved before the hearts are checked, so the choice is kept even if the level can't start.
  if (ItemSelectionManager* items = itemSelectionManager.get()) items->SaveSelectedItems();
  SoundManager::Instance().PlayButtonSound();
  // Hearts are just tested here; none is taken.
  if (PlayerPrefsHandler::Instance().GetHearts() > 0) {
    if (LevelLoader* loader = levelLoader.get()) loader->LoadLevelCrossFade(sceneName);
    else logError("LevelSelectionManager on '", gameObject().name(), "': no LevelLoader to start '", sceneName, "'");
    return;
  }
  logInfo("no hearts left: '", sceneName, "' is not started");
  // The ad button can be pressed only if a video is on offer, and this is settled before the panel
  // shows.
  const bool video = RewardedVideo::Offer(kVideoPlace);
  if (Button* ad = adButton.get()) ad->interactable = video;
  show(notEnoughHeartsPanel, true);
}

void LevelSelectionManager::Unlock(int levelNr, int worldNr) {
  show(levelLockPanelUnlock, true);
  // Passes the one-based number, the same as on the panel's label.
  if (UnlockLevelManager* u = levelLockPanelUnlockLevelManager.get()) u->InitUnlockLevelManager(levelNr + 1, worldNr);
}

void LevelSelectionManager::OnVideoAd() {
  // Both callbacks may come back after the map has been left, so they look it up through a Ref.
  Ref<LevelSelectionManager> self(this);
  RewardedVideo::Press(*this, kVideoPlace,
                       {[self] {
                          if (LevelSelectionManager* me = self.get())
                            if (Button* ad = me->adButton.get()) ad->interactable = false;
                        },
                        [self](bool completed) {
                          if (LevelSelectionManager* me = self.get()) me->OnCompleteVideo(completed, "");
                        }});
}

void LevelSelectionManager::OnCompleteVideo(bool completed, const std::string&) {
  // A video that wasn't finished gives no heart and leaves the panel open for another choice.
  if (!completed) {
    RewardedVideo::SendAdSkip(kVideoPlace);
    return;
  }
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  // A negative count is treated as zero, so the player ends up with at least one heart: -2 becomes
  // 1, and 3 becomes 4.
  prefs.SetHearts(std::max(prefs.GetHearts(), 0) + 1);
  show(notEnoughHeartsPanel, false);
  if (ShopManager* shop = shopManager.get()) shop->UpdateHearts();
  RewardedVideo::SendAdComplete(kVideoPlace);
}

void LevelSelectionManager::HideLevelPanel() {
  // One close action serves both panels; if the ready panel isn't shown, the lock panel is meant.
  if (shown(levelReadyPanel)) show(levelReadyPanel, false);
  else show(levelLockPanel, false);
  SoundManager::Instance().PlayButtonSound();
  if (ItemSelectionManager* items = itemSelectionManager.get()) items->SaveSelectedItems();
  // Hidden again for the next locked level, which may have no offer.
  show(levelUnlockButtonHolder, false);
}

void LevelSelectionManager::HideLevelLockPanelUnlock() { show(levelLockPanelUnlock, false); }

void LevelSelectionManager::HideNotEnoughHeartsPanel() {
  SoundManager::Instance().PlayButtonSound();
  show(notEnoughHeartsPanel, false);
}

void LevelSelectionManager::GoBackToMenu() {
  if (LevelLoader* loader = levelLoader.get()) loader->LoadLevelCrossFade("Menu");
  SoundManager::Instance().PlayButtonSound();
}

namespace {
// The map as a player sees it: every button's state and the items chosen for the next level.
nlohmann::json levelMapSection() {
  LevelSelectionManager* m = LevelSelectionManager::current();
  // Without a live map the section is a JSON null.
  if (!m) return nullptr;
  nlohmann::json buttons = nlohmann::json::array();
  const UnlockLevelManager* unlock = m->levelLockPanelUnlockLevelManager.get();
  for (const Ref<Level>& r : m->levels()) {
    const Level* l = r.get();
    if (!l) continue;
    const bool open = l->PreviousLevelCompleted();
    // OffersUnlock doesn't ask whether the level is still locked, so open levels are ruled out
    // here.
    const bool offer = !open && LevelSelectionManager::OffersUnlock(*l);
    nlohmann::json cost = nullptr;
    // The price comes from the one unlock popup, so offered levels report the same pair. Other
    // levels keep null.
    if (offer && unlock) cost = {{"coins", unlock->coins()}, {"diamonds", unlock->diamonds()}};
    buttons.push_back({{"level", l->levelNr},
                       {"world", l->worldNr},
                       {"scene", l->sceneName},
                       {"unlocked", open},
                       {"completed", PlayerPrefsHandler::Instance().HasLevelCompleted(l->worldNr, l->levelNr) == 1},
                       {"stars", open ? l->StarsCollected() : 0},
                       {"unlock_offer", offer},
                       {"cost", cost}});
  }
  nlohmann::json items = nlohmann::json::array();
  // Read from the marks on the panel, so a choice that isn't saved yet is included.
  if (const ItemSelectionManager* s = m->itemSelectionManager.get())
    for (const std::string& id : s->chosen()) items.push_back(id);
  nlohmann::json panels = nlohmann::json::array();
  // Pointers to the references, as two of the panels belong to the unlock popup and have none to
  // point to when it isn't set.
  const std::pair<const char*, const Ref<GameObject>*> named[] = {
      {"ready", &m->levelReadyPanel},
      {"lock", &m->levelLockPanel},
      {"unlock_offer", &m->levelUnlockButtonHolder},
      {"unlock_popup", &m->levelLockPanelUnlock},
      {"are_you_sure", unlock ? &unlock->areYouSurePanel : nullptr},
      {"not_enough", unlock ? &unlock->notEnoughPanel : nullptr},
      {"not_enough_hearts", &m->notEnoughHeartsPanel}};
  // Tests activeInHierarchy, so a panel that is switched on inside a hidden parent isn't listed.
  for (const auto& [name, ref] : named)
    if (ref && ref->get() && ref->get()->activeInHierarchy()) panels.push_back(name);
  const LevelSelectionMovement* move = m->movement.get();
  return {{"buttons", buttons},
          {"selected_items", items},
          {"panels", panels},
          {"collected_stars", PlayerPrefsHandler::Instance().GetLevelStarsAmountCollectedOverall()},
          {"map_x", move ? nlohmann::json(move->x()) : nlohmann::json(nullptr)},
          {"drag_limits", move ? nlohmann::json::array({move->FirstXPos, move->LastXPos}) : nlohmann::json(nullptr)}};
}

// The variable exists for its initialiser: the comma operator registers the startup hook before
// main and then yields true.
[[maybe_unused]] const bool kLevelMapReport = (App::addStartupHook([](World&, const AppOptions&) {
                                                  Report::addSection("level_map", levelMapSection);
                                                }),
                                                true);
}  // namespace

LEAP_REGISTER(Level) {
  // For the map's own buttons, PlaceLevelButtons overwrites the scene name, both numbers and the
  // manager; the other fields keep the template's values.
  r.field("sceneName", &Level::sceneName);
  r.field("levelNr", &Level::levelNr);
  r.field("worldNr", &Level::worldNr);
  r.field("levelSelectionManager", &Level::levelSelectionManager);
  r.field("oneStar", &Level::oneStar);
  r.field("twoStars", &Level::twoStars);
  r.field("threeStars", &Level::threeStars);
  r.field("numberDefault", &Level::numberDefault);
  r.field("numberUnlocked", &Level::numberUnlocked);
  r.field("numberDefaultText", &Level::numberDefaultText);
  r.field("numberUnlockedText", &Level::numberUnlockedText);
}

LEAP_REGISTER(CostForUnlockLevel) {
  r.field("Coins", &CostForUnlockLevel::Coins);
  r.field("Diamonds", &CostForUnlockLevel::Diamonds);
}

LEAP_REGISTER(LevelSelectionMovement) {
  r.field("FirstXPos", &LevelSelectionMovement::FirstXPos);
  // The value set here is the furthest the map may go: PlaceLevelButtons can raise it for a short
  // map but doesn't lower it.
  r.field("LastXPos", &LevelSelectionMovement::LastXPos);
  r.field("wheelStep", &LevelSelectionMovement::wheelStep);
}

LEAP_REGISTER(LevelSelectionManager) {
  using M = LevelSelectionManager;
  r.field("levelReadyPanel", &M::levelReadyPanel);
  r.field("playButton", &M::playButton);
  r.field("levelReadyPanelLevelNumberText", &M::levelReadyPanelLevelNumberText);
  r.field("leaderboardHandler", &M::leaderboardHandler);
  r.field("friendAtThisLevelHandler", &M::friendAtThisLevelHandler);
  r.field("levelLockPanel", &M::levelLockPanel);
  r.field("levelLockPanelUnlockLevelManager", &M::levelLockPanelUnlockLevelManager);
  r.field("levelLockPanelRequiredLevelText", &M::levelLockPanelRequiredLevelText);
  r.field("levelLockPanelLevelNumberText", &M::levelLockPanelLevelNumberText);
  r.field("leaderboardHandlerLocked", &M::leaderboardHandlerLocked);
  r.field("friendAtThisLevelHandlerLocked", &M::friendAtThisLevelHandlerLocked);
  r.field("shopManager", &M::shopManager);
  r.field("collectedStars", &M::collectedStars);
  r.field("levelLoader", &M::levelLoader);
  r.field("levelCompleteWithoutStarsSprite", &M::levelCompleteWithoutStarsSprite);
  r.field("levelCompleteSpriteWithMinOneStarSprite", &M::levelCompleteSpriteWithMinOneStarSprite);
  r.field("notEnoughHeartsPanel", &M::notEnoughHeartsPanel);
  r.field("adButton", &M::adButton);
  r.field("itemSelectionManager", &M::itemSelectionManager);
  r.field("leaderboards", &M::leaderboards);
  r.field("levelUnlockButton", &M::levelUnlockButton);
  r.field("levelLockPanelUnlock", &M::levelLockPanelUnlock);
  r.field("levelUnlockButtonHolder", &M::levelUnlockButtonHolder);
  r.field("levelButtonTemplate", &M::levelButtonTemplate);
  r.field("levelButtonSlots", &M::levelButtonSlots);
  r.field("movement", &M::movement);
  // Must be in the same units as the slots' anchored positions, because PlaceLevelButtons
  // subtracts twice this value from the distance between them.
  r.field("viewHalfWidth", &M::viewHalfWidth);
  // Play and Unlock are not registered by name; SelectLevel attaches them as listeners with the
  // clicked level's values.
  r.method("SelectLevel", &M::SelectLevel);
  r.method("HideLevelPanel", &M::HideLevelPanel);
  r.method("HideLevelLockPanelUnlock", &M::HideLevelLockPanelUnlock);
  r.method("HideNotEnoughHeartsPanel", &M::HideNotEnoughHeartsPanel);
  r.method("OnVideoAd", &M::OnVideoAd);
  r.method("GoBackToMenu", &M::GoBackToMenu);
  r.method("LoadFriends", &M::LoadFriends);
}

}  // namespace leap
