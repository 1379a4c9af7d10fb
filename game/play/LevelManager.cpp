#include "game/play/LevelManager.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/services/Analytics.hpp"
#include "game/core/LevelLoader.hpp"
#include "game/core/MusicManager.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/ScenesManager.hpp"
#include "game/core/SoundManager.hpp"
#include "game/meta/HealthHeartManager.hpp"
#include "game/play/BeginnerModeManager.hpp"
#include "game/play/HealthManager.hpp"
#include "game/play/LevelInformation.hpp"
#include "game/play/LevelProgress.hpp"
#include "game/play/Player.hpp"
#include "game/play/TimeManager.hpp"

namespace leap {

void LevelManager::Awake() {
  Time::setTimeScale(1);
  if (!player) player = Ref<Player>(FindObjectOfType<Player>(true));
  // The opening spawns the hero when the game starts.
  if (Player* p = player.get()) p->spawnOnStart = false;
}

void LevelManager::Start() {
  timeManager = Ref<TimeManager>(GetComponent<TimeManager>());
  if (!player) player = Ref<Player>(FindObjectOfType<Player>(true));
  if (!levelLoader) levelLoader = Ref<LevelLoader>(FindObjectOfType<LevelLoader>());
  if (!levelInformation) levelInformation = Ref<LevelInformation>(FindObjectOfType<LevelInformation>());
  if (!healthManager) healthManager = Ref<HealthManager>(FindObjectOfType<HealthManager>(true));
  if (!levelProgress) levelProgress = Ref<LevelProgress>(FindObjectOfType<LevelProgress>());
  ScenesManager::Instance().SwitchScene(CurrentScene::InGame);
  Analytics::levelStart(levelInformation ? levelInformation->GetLevelNr() : 0);
  // Every entry costs a heart; finishing gives it back. Whoever sends the player here checked for hearts; a level
  // started on its own (--scene) or a save from older builds may still arrive with none, and hearts never go
  // below 0.
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  const int hearts = prefs.GetHearts();
  if (hearts > 0) {
    prefs.SetHearts(hearts - 1);
    // A heart spent from a full stock refills a whole wait after the spend.
    HealthHeartManager::HandleAfterHeartDecrease();
  } else {
    logWarning("the level started with ", hearts, " hearts saved; no entry fee taken");
    if (hearts < 0) prefs.SetHearts(0);
  }
  // The HUD read the hearts before the fee was taken.
  if (HealthManager* h = healthManager.get()) h->UpdateHeartsText();
}

void LevelManager::StartGame() {
  // Never two tasks: a second start would tick the clock twice a second.
  StopCoroutine("GameTask");
  StartCoroutine("GameTask", GameTask());
  if (Player* p = player.get()) p->SpawnPlayer();
}

void LevelManager::StopGameTask() { StopCoroutine("GameTask"); }

Routine LevelManager::GameTask() {
  while (true) {
    co_await WaitForSeconds(1);
    if (TimeManager* t = timeManager.get()) t->UpdateTime();
  }
}

void LevelManager::SetTimeToMin60AfterRespawn() {
  if (TimeManager* t = timeManager.get()) t->SetTimeTo60OrMore();
}

int LevelManager::nextTarget(const World& w, int activeIndex) {
  const int next = activeIndex + 1;
  if (activeIndex >= 0 && next < static_cast<int>(w.buildList().size())) return next;
  const int map = w.buildIndexOf(Scenes::LevelSelection);
  return map >= 0 ? map : 0;
}

int LevelManager::menuTarget(const World& w) {
  const int menu = w.buildIndexOf(Scenes::Menu);
  return menu >= 0 ? menu : 0;
}

bool LevelManager::mayLeave() const {
  const LevelLoader* loader = levelLoader.get();
  if (!loader) {
    logError("LevelManager on '", gameObject().name(), "': no LevelLoader in the scene, the level cannot be left");
    return false;
  }
  return !loader->loadRunning();
}

void LevelManager::sendLevelQuit() {
  const TimeManager* t = timeManager.get();
  const HealthManager* h = healthManager.get();
  const LevelProgress* p = levelProgress.get();
  Vec3 at{};
  if (const Player* hero = player.get()) at = hero->transform().position();
  const nlohmann::json data = {
      {"seconds_played", t ? t->ellapsedTime : 0},
      {"type", "quit"},
      {"health", h ? h->GetCurrentHealth() : 0.0f},
      {"level_progress", p ? p->CalculateProgress() * 100 : 0.0f},
      {"player_position", {at.x, at.y, at.z}},
  };
  Analytics::levelQuit(levelInformation ? levelInformation->GetLevelNr() : 0, data);
}

void LevelManager::finishLeaving() { BeginnerModeManager::Instance().ResetDiedCounter(); }

void LevelManager::RestartGame() {
  if (!mayLeave()) return;
  sendLevelQuit();
  MusicManager::Instance().PauseMusic();
  Scene* s = World::current().activeScene();
  levelLoader->LoadLevelCrossFade(s ? s->name() : std::string());
  finishLeaving();
}

void LevelManager::QuitGame() {
  if (!mayLeave()) return;
  sendLevelQuit();
  SoundManager::Instance().PlayButtonSound();
  World& w = World::current();
  if (w.buildIndexOf(Scenes::Menu) < 0) {
    // The menu sets the time scale back when it wakes; the first scene standing in for it does not, and a quit
    // from the pause panel would leave it frozen.
    logInfo("no ", Scenes::Menu, " scene yet: quitting to the first scene");
    Time::setTimeScale(1);
  }
  levelLoader->LoadLevelCrossFade(menuTarget(w));
  finishLeaving();
}

void LevelManager::NextGame() {
  if (!mayLeave()) return;
  Time::setTimeScale(1);
  SoundManager::Instance().PlayButtonSound();
  World& w = World::current();
  Scene* s = w.activeScene();
  levelLoader->LoadLevelCrossFade(nextTarget(w, s ? s->buildIndex() : -1));
  finishLeaving();
}

LEAP_REGISTER(LevelManager) {
  r.field("timeManager", &LevelManager::timeManager);
  r.field("player", &LevelManager::player);
  r.field("levelLoader", &LevelManager::levelLoader);
  r.field("levelInformation", &LevelManager::levelInformation);
  r.field("healthManager", &LevelManager::healthManager);
  r.field("levelProgress", &LevelManager::levelProgress);
  r.method("StartGame", &LevelManager::StartGame);
  r.method("StopGameTask", &LevelManager::StopGameTask);
  r.method("RestartGame", &LevelManager::RestartGame);
  r.method("QuitGame", &LevelManager::QuitGame);
  r.method("NextGame", &LevelManager::NextGame);
  r.method("SetTimeToMin60AfterRespawn", &LevelManager::SetTimeToMin60AfterRespawn);
  r.method("GameTask", &LevelManager::GameTask);
}

}  // namespace leap
