/*
 * Turns the hero's touch on the trophy into a finished level. OnTriggerEnter2D sets endReached and
 * calls EndReached, which saves and rewards at once and leaves the rest to two coroutines:
 * DesappearPlayer after half a second and ShowLevelEndPanel after one second, which freezes game
 * time as its last step. The managers and panel parts are looked up by findLevelParts, and a
 * missing one costs only its own step. Once the panel is open, the coin button runs
 * OnCoinsx2Button, the video's answer reaches OnCompleteVideo, and HandleX2Coins pays the
 * attempt's coins a second time.
 */
#include "game/play/EndManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/render/Animator.hpp"
#include "engine/services/Advertising.hpp"
#include "engine/services/Analytics.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/MusicManager.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"
#include "game/hazards/EnemyKillManager.hpp"
#include "game/online/AdManager.hpp"
#include "game/online/RewardedVideo.hpp"
#include "game/online/Social.hpp"
#include "game/play/CoinsManager.hpp"
#include "game/play/DiamondsManager.hpp"
#include "game/play/FlowSeams.hpp"
#include "game/play/HealthManager.hpp"
#include "game/play/LevelInformation.hpp"
#include "game/play/LevelManager.hpp"
#include "game/play/LoseManager.hpp"
#include "game/play/ScoreManager.hpp"
#include "game/play/StarManager.hpp"
#include "game/play/TimeManager.hpp"

namespace leap {

namespace {
// The manager whose hook is installed: another scene's may have taken it meanwhile.
const EndManager* hooked = nullptr;

void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
bool shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

// A step whose part is missing is skipped alone: the rest of the won level's bookkeeping still runs.
void missing(const char* what) { logError("EndManager: no ", what, "; that step of the level end is skipped"); }

// Fills only an unset field, so a reference set earlier wins over the lookup. The path is relative
// to root; if nothing is there, or the object lacks the wanted component, the field stays unset
// and a later call tries again.
template <typename T> void findUnder(Transform* root, Ref<T>& field, const char* path) {
  if (field || !root) return;
  if (Transform* t = root->find(path)) {
    if constexpr (std::is_same_v<T, GameObject>) field = Ref<GameObject>(&t->gameObject());
    else if (T* c = t->gameObject().template GetComponent<T>()) field = Ref<T>(c);
  }
}
}  // namespace

// Called from Start, the trigger and EndReached; fields already set are kept, so repeating it only
// fills gaps. The level manager comes first because its object carries the other managers and its
// root is the frame where the panel paths begin.
void EndManager::findLevelParts() {
  if (!levelManager) levelManager = Ref<LevelManager>(FindObjectOfType<LevelManager>(true));
  LevelManager* m = levelManager.get();
  if (m) {
    GameObject& o = m->gameObject();
    if (!healthManager) healthManager = Ref<HealthManager>(o.GetComponent<HealthManager>());
    if (!scoreManager) scoreManager = Ref<ScoreManager>(o.GetComponent<ScoreManager>());
    if (!levelInformation) levelInformation = Ref<LevelInformation>(o.GetComponent<LevelInformation>());
    if (!coinsManager) coinsManager = Ref<CoinsManager>(o.GetComponent<CoinsManager>());
    if (!diamondsManager) diamondsManager = Ref<DiamondsManager>(o.GetComponent<DiamondsManager>());
    if (!enemyKillManager) enemyKillManager = Ref<EnemyKillManager>(o.GetComponent<EnemyKillManager>());
    if (!starManager) starManager = Ref<StarManager>(o.GetComponent<StarManager>());
  }
  if (!loseManager) loseManager = Ref<LoseManager>(FindObjectOfType<LoseManager>(true));
  if (!player)
    if (GameObject* hero = GameObject::FindWithTag("Player")) player = Ref<GameObject>(hero);
  // The frame: the level manager's root.
  Transform* frame = m ? &m->transform().root() : nullptr;
  findUnder(frame, desappearEffect, "Disappear");
  findUnder(frame, levelCompletePanel, "LevelEnd/EndPanel");
  findUnder(frame, coinsX2Button, "LevelEnd/EndPanel/CoinsX2Button");
  findUnder(frame, firstTimeAllStarsCollectedPanel, "LevelEnd/EndPanel/AllStarsNotice");
  findUnder(frame, coinsCollectedInTheGameText, "LevelEnd/EndPanel/Counts/Coins/Number");
  findUnder(frame, diamondsCollectedInTheGameText, "LevelEnd/EndPanel/Counts/Diamonds/Number");
  findUnder(frame, killedEnemiesInTheGameText, "LevelEnd/EndPanel/Counts/Kills/Number");
  findUnder(frame, lootboxPanel, "LevelEnd/EndPanel/LootboxPanel");
  Transform* box = lootboxPanel ? &lootboxPanel->transform() : nullptr;
  findUnder(box, bronzeLootbox, "Bronze");
  findUnder(box, silverLootbox, "Silver");
  findUnder(box, goldLootbox, "Gold");
  findUnder(box, platinLootbox, "Platinum");
  findUnder(box, diamondLootbox, "Diamond");
  if (starsCollected.empty() && frame)
    if (Transform* stars = frame->find("LevelEnd/EndPanel/Stars"))
      for (int i = 0; i < StarManager::kStarsPerLevel; ++i)
        if (Transform* s = stars->find("Slot" + std::to_string(i) + "/Star"))
          starsCollected.emplace_back(&s->gameObject());
}

void EndManager::Awake() {
  endReached = false;
  if (!animator) animator = Ref<Animator>(GetComponentInChildren<Animator>(true));
  if (!boxCollider2D) boxCollider2D = Ref<BoxCollider2D>(GetComponent<BoxCollider2D>());
}

// The frame may be built after the map's trophy, so its parts are looked up once every object is awake.
void EndManager::Start() {
  findLevelParts();
  // The flag allows one listener at most; with two, a single press would run OnCoinsx2Button
  // twice.
  if (Button* b = coinsX2Button.get(); b && !x2Listening_) {
    const Ref<EndManager> self(this);
    b->onClick.AddListener([self] {
      if (EndManager* e = self.get()) e->OnCoinsx2Button();
    });
    x2Listening_ = true;
  }
  ActivateCoinsX2ButtonIfAdAvaliable();
}

void EndManager::OnEnable() {
  const Ref<EndManager> self(this);
  FlowSeams::levelEndReached = [self] {
    const EndManager* e = self.get();
    return e && e->endReached;
  };
  hooked = this;
}

void EndManager::OnDisable() {
  if (hooked != this) return;
  FlowSeams::levelEndReached = nullptr;
  hooked = nullptr;
}

void EndManager::OnTriggerEnter2D(Collider2D& other) {
  if (!other.CompareTag("Player") || endReached) return;
  findLevelParts();
  // A death being handled owns the screen; the hero is gone from the trophy by then anyway.
  if (const LoseManager* lose = loseManager.get(); lose && lose->gameLosed) {
    logInfo("EndManager: the level end is not taken while a death is handled");
    return;
  }
  // Set before the work begins, so levelEndReached already answers true during EndReached and
  // another contact is turned away.
  endReached = true;
  EndReached();
}

void EndManager::playSound(const AudioClipRef& clip, const char* what) {
  if (!clip) {
    missing(what);
    return;
  }
  SoundManager::Instance().PlaySound(clip, transform(), AudioChannel::Effect, 0, false, 20);
}

// The order matters in several places: stars are saved before LoadStarsCollected reads them back,
// the elapsed time is read before StopGameTask, and the completed flag is tested before it is set.
// It must be entered once per level, which the endReached test in OnTriggerEnter2D ensures for
// contacts.
void EndManager::EndReached() {
  findLevelParts();
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  const int world = levelInformation ? levelInformation->worldNr : 0;
  const int level = levelInformation ? levelInformation->levelNr : 0;
  if (!levelInformation) missing("level information (world 0, level 0 assumed)");

  if (StarManager* stars = starManager.get()) {
    stars->SaveStars();
    if (stars->IsFirstTimeAllStarsCollected()) {
      if (firstTimeAllStarsCollectedPanel) show(firstTimeAllStarsCollectedPanel, true);
      else missing("all-stars notice");
      // The argument is a lootbox tier, as with lootboxGranted below: 2 is gold. It comes on top
      // of a first completion's box, so one win can grant two.
      prefs.IncrementLootboxAmount(2);
    }
  } else {
    missing("star manager");
  }

  prefs.SetHearts(prefs.GetHearts() + 1);
  FlowSeams::UpdateHearts();

  const TimeManager* clock = levelManager ? levelManager->timeManager.get() : nullptr;
  const int kills = enemyKillManager ? enemyKillManager->killsInGame : 0;
  const int coins = coinsManager ? coinsManager->GetCoinsCollectedInGame() : 0;
  const int diamonds = diamondsManager ? diamondsManager->GetDiamondsCollectedInGame() : 0;
  Analytics::levelComplete(level, {{"seconds_played", clock ? clock->ellapsedTime : 0},
                                   {"health", healthManager ? healthManager->GetCurrentHealth() : 0.0f},
                                   {"killed_enemies", kills},
                                   {"coins_collected", coins},
                                   {"diamonds_collected", diamonds}});

  if (Text* t = killedEnemiesInTheGameText.get()) t->text = std::to_string(kills);
  else missing("kill count label");
  if (Text* t = coinsCollectedInTheGameText.get()) t->text = std::to_string(coins);
  else missing("coin count label");
  if (Text* t = diamondsCollectedInTheGameText.get()) t->text = std::to_string(diamonds);
  else missing("diamond count label");

  if (CoinsManager* c = coinsManager.get()) c->SaveCollectedCoins();
  else missing("coins manager");
  if (DiamondsManager* d = diamondsManager.get()) d->SaveCollectedDiamonds();
  else missing("diamonds manager");

  StartCoroutine("DesappearPlayer", DesappearPlayer());

  if (prefs.GetShowEffectsValue() == 1) {
    if (confettiEffectPrefab.valid())
      Instantiate(confettiEffectPrefab, transform().position(), confettiEffectPrefab.eulerAngles());
    else
      missing("confetti prefab");
    playSound(confettiEffectSound, "confetti sound");
  }
  playSound(endSound, "end sound");
  MusicManager::Instance().PauseMusic();

  // Only a first completion pays, and the flag set at the end of the block makes a replay skip it.
  // levelNr counts from 0 while the tiers use a 1-based number: level 9 becomes 10 and gives tier
  // 4, level 4 becomes 5 and gives tier 2.
  if (prefs.HasLevelCompleted(world, level) == 0) {
    if (lootboxPanel) show(lootboxPanel, true);
    else missing("lootbox panel");
    lootboxGranted = lootboxTierFor(level + 1);
    showLootboxPicture(lootboxGranted);
    prefs.IncrementLootboxAmount(lootboxGranted);
    prefs.SetLevelCompleted(world, level, 1);
  }

  if (Animator* a = animator.get()) a->SetTrigger("Pressed");
  else missing("trophy animator");
  if (LevelManager* m = levelManager.get()) m->StopGameTask();
  else missing("level manager");
  // Runs beside DesappearPlayer, which is already waiting. Its 1 second must stay longer than that
  // one's 0.5, because it ends by setting the time scale to 0 and a wait in game time would then
  // not finish.
  StartCoroutine("ShowLevelEndPanel", ShowLevelEndPanel());
  if (BoxCollider2D* b = boxCollider2D.get()) b->setEnabled(false);
  LoadStarsCollected();

  AdManager::IncrementWinOrLoseCountForAds();
  if (AdManager::Instance().ShouldShowAd()) Advertising::platform().showInterstitial();
}

// The first matching divisor wins, so the tests run from the best tier down: 40 divides by 10, 8
// and 5 and gives 4, 24 divides by 8 and 3 and gives 3, 15 divides by 5 and 3 and gives 2, 9 gives
// 1 and 7 gives 0.
int32_t EndManager::lootboxTierFor(int32_t n) {
  if (n % 10 == 0) return 4;
  if (n % 8 == 0) return 3;
  if (n % 5 == 0) return 2;
  if (n % 3 == 0) return 1;
  return 0;
}

void EndManager::showLootboxPicture(int32_t tier) {
  const Ref<GameObject>* picture = nullptr;
  switch (tier) {
    case 4: picture = &diamondLootbox; break;
    case 3: picture = &platinLootbox; break;
    case 2: picture = &goldLootbox; break;
    case 1: picture = &silverLootbox; break;
    default: return;  // the bronze picture the panel shows already
  }
  // Checked before bronze is hidden, so a missing picture leaves the bronze one up instead of an
  // empty panel. The tier granted is not affected.
  if (!*picture) {
    missing("lootbox picture");
    return;
  }
  show(bronzeLootbox, false);
  show(*picture, true);
}

// Reads the saved stars rather than the attempt's, so stars from earlier attempts light up too.
// Images are switched on here and never off, so each has to start hidden.
void EndManager::LoadStarsCollected() {
  if (starsCollected.size() < static_cast<size_t>(StarManager::kStarsPerLevel)) missing("end panel star image");
  const int world = levelInformation ? levelInformation->worldNr : 0;
  const int level = levelInformation ? levelInformation->levelNr : 0;
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  for (size_t star = 0; star < starsCollected.size() && star < static_cast<size_t>(StarManager::kStarsPerLevel); ++star)
    if (prefs.HasPlayerStar(world, level, static_cast<int>(star)) == 1) show(starsCollected[star], true);
}

Routine EndManager::DesappearPlayer() {
  co_await WaitForSeconds(0.5);
  GameObject* hero = player.get();
  if (!hero) {
    missing("hero");
    co_return;
  }
  // The effect takes the hero's position before it is switched on, so it first appears where the
  // hero stood.
  if (GameObject* effect = desappearEffect.get()) effect->transform().setPosition(hero->transform().position());
  hero->SetActive(false);
  if (desappearEffect) show(desappearEffect, true);
  else missing("disappear effect");
}

Routine EndManager::ShowLevelEndPanel() {
  co_await WaitForSeconds(1);
  if (levelCompletePanel) show(levelCompletePanel, true);
  else missing("end panel");
  if (ScoreManager* s = scoreManager.get()) {
    s->DisplayScore();
    Social::PostLevelScore(levelInformation ? levelInformation->levelNr : 0, s->LevelScore());
  } else {
    missing("score manager");
  }
  // Comes last: from here game time stands still, and waits measured in it no longer advance.
  Time::setTimeScale(0);
}

// Runs at Start and again after an unfinished video, so the button is offered only while a video
// is available.
void EndManager::ActivateCoinsX2ButtonIfAdAvaliable() {
  const bool available = RewardedVideo::Offer(kCoinsX2Place);
  Button* b = coinsX2Button.get();
  if (!b) return;
  b->interactable = available;
  b->gameObject().SetActive(available);
}

void EndManager::hideX2Button() {
  if (Button* b = coinsX2Button.get()) {
    b->interactable = false;
    b->gameObject().SetActive(false);
  }
}

// Stops the score manager first, even when no video turns out to be available. Availability is
// asked again because the answer from Start may be out of date by the time the panel is open.
void EndManager::OnCoinsx2Button() {
  if (ScoreManager* s = scoreManager.get()) s->Stop();
  if (!Advertising::platform().isRewardedVideoAvailable()) {
    hideX2Button();
    return;
  }
  SoundManager::Instance().PlayButtonSound();
  // The handlers may run well after the press, so they hold a Ref and do nothing if the manager is
  // gone by then.
  const Ref<EndManager> self(this);
  RewardedVideo::Handlers handlers;
  handlers.onUnavailable = [self] {
    if (EndManager* e = self.get()) e->hideX2Button();
  };
  handlers.onAnswer = [self](bool completed) {
    if (EndManager* e = self.get()) e->OnCompleteVideo(completed, "");
  };
  RewardedVideo::Press(*this, kCoinsX2Place, std::move(handlers));
}

// An unfinished video pays nothing and offers the button again if another video is available. A
// finished one pays and hides the button, which keeps the doubling to one time.
void EndManager::OnCompleteVideo(bool completed, const std::string&) {
  if (!completed) {
    RewardedVideo::SendAdSkip(kCoinsX2Place);
    ActivateCoinsX2ButtonIfAdAvaliable();
    return;
  }
  HandleX2Coins();
  RewardedVideo::SendAdComplete(kCoinsX2Place);
}

// Pays through AddAndSaveCoins because SaveCollectedCoins ignores calls after the first. Example
// with 200 saved at the start and 30 collected: EndReached made the balance 230, this makes it
// 260, the attempt's count becomes 60, and the HUD shows 200 + 60 = 260. The amount is read before
// the count is raised, so the panel label shows 30 * 2 = 60.
void EndManager::HandleX2Coins() {
  CoinsManager* c = coinsManager.get();
  const int coins = c ? c->GetCoinsCollectedInGame() : 0;
  if (c) {
    c->AddAndSaveCoins(coins);
    c->AddCoinsCollectedInGame(coins);
  } else {
    missing("coins manager");
  }
  if (Text* t = coinsCollectedInTheGameText.get()) t->text = std::to_string(coins * 2);
  hideX2Button();
  if (c) c->UpdateCoinsText();
  playSound(coinsX2RewardedSound, "x2 sound");
}

// The lootbox field starts at -1 because 0 is a real tier, bronze; -1 is reported as null. The
// button counts as up only when it is both active in the hierarchy and interactable.
nlohmann::json EndManager::report() const {
  const Button* b = coinsX2Button.get();
  return {{"end_reached", endReached},
          {"panel", shown(levelCompletePanel)},
          {"lootbox", lootboxGranted < 0 ? nlohmann::json(nullptr) : nlohmann::json(lootboxGranted)},
          {"x2_button", b && b->gameObject().activeInHierarchy() && b->interactable}};
}

// The animator, the collider and the coins, diamonds, kill and star managers have no entry here;
// Awake and findLevelParts fill them.
LEAP_REGISTER(EndManager) {
  r.field("levelManager", &EndManager::levelManager);
  r.field("healthManager", &EndManager::healthManager);
  r.field("levelCompletePanel", &EndManager::levelCompletePanel);
  r.field("scoreManager", &EndManager::scoreManager);
  r.field("levelInformation", &EndManager::levelInformation);
  r.field("confettiEffectPrefab", &EndManager::confettiEffectPrefab);
  r.field("endSound", &EndManager::endSound);
  r.field("confettiEffectSound", &EndManager::confettiEffectSound);
  r.field("starsCollected", &EndManager::starsCollected);
  r.field("coinsX2Button", &EndManager::coinsX2Button);
  r.field("coinsX2RewardedSound", &EndManager::coinsX2RewardedSound);
  r.field("firstTimeAllStarsCollectedPanel", &EndManager::firstTimeAllStarsCollectedPanel);
  r.field("coinsCollectedInTheGameText", &EndManager::coinsCollectedInTheGameText);
  r.field("diamondsCollectedInTheGameText", &EndManager::diamondsCollectedInTheGameText);
  r.field("killedEnemiesInTheGameText", &EndManager::killedEnemiesInTheGameText);
  r.field("lootboxPanel", &EndManager::lootboxPanel);
  r.field("bronzeLootbox", &EndManager::bronzeLootbox);
  r.field("silverLootbox", &EndManager::silverLootbox);
  r.field("goldLootbox", &EndManager::goldLootbox);
  r.field("platinLootbox", &EndManager::platinLootbox);
  r.field("diamondLootbox", &EndManager::diamondLootbox);
  r.field("desappearEffect", &EndManager::desappearEffect);
  r.field("player", &EndManager::player);
  r.field("loseManager", &EndManager::loseManager);
  r.field("endReached", &EndManager::endReached);
  r.method("EndReached", &EndManager::EndReached);
  r.method("LoadStarsCollected", &EndManager::LoadStarsCollected);
  r.method("ActivateCoinsX2ButtonIfAdAvaliable", &EndManager::ActivateCoinsX2ButtonIfAdAvaliable);
  r.method("OnCoinsx2Button", &EndManager::OnCoinsx2Button);
  r.method("HandleX2Coins", &EndManager::HandleX2Coins);
  r.method("DesappearPlayer", &EndManager::DesappearPlayer);
  r.method("ShowLevelEndPanel", &EndManager::ShowLevelEndPanel);
}

}  // namespace leap
