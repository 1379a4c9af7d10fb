/*
 * Takes a death from the report to either a respawn or a lost attempt. The report arrives through
 * a hook in PlaySeams, hides the hero, and after a short delay opens the respawn panel with time
 * frozen. Paying or watching a video leads through respawnCommon, which undoes those steps and
 * lets the next death in; giving up leads to the lose panel, where gameLosed stays set. The price
 * is fixed at death, while the two indices that decide the next offer move only after a successful
 * respawn.
 */
#include "game/play/LoseManager.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/services/Advertising.hpp"
#include "engine/services/Analytics.hpp"
#include "engine/tween/Tween.hpp"
#include "game/core/MusicManager.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"
#include "game/online/AdManager.hpp"
#include "game/online/RewardedVideo.hpp"
#include "game/play/BeginnerModeManager.hpp"
#include "game/play/FlowSeams.hpp"
#include "game/play/HealthManager.hpp"
#include "game/play/LevelInformation.hpp"
#include "game/play/LevelManager.hpp"
#include "game/play/LevelProgress.hpp"
#include "game/play/PlaySeams.hpp"
#include "game/play/SpawnEffects.hpp"
#include "game/play/TimeManager.hpp"

namespace leap {

// Nothing to register: findLevelParts looks for the type itself and uses only the position of its
// object.
LEAP_REGISTER(RespawnPoint) {}

namespace {
// An empty reference is skipped, so a scene may leave out any of these objects.
void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
// Tests the whole hierarchy, so a panel that is active itself but sits under an inactive parent
// counts as hidden.
bool shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
// The manager whose hook is installed: another scene's may have taken it meanwhile.
const LoseManager* hooked = nullptr;
std::string priceText(int32_t price) { return "X" + std::to_string(price); }
}  // namespace

// Fills only what is still empty, so references set in the scene win and a repeated call changes
// nothing already found. Both Start and GameLosed call it.
void LoseManager::findLevelParts() {
  if (!levelManager) levelManager = Ref<LevelManager>(FindObjectOfType<LevelManager>(true));
  if (!levelInformation) levelInformation = Ref<LevelInformation>(FindObjectOfType<LevelInformation>(true));
  if (!healthManager) healthManager = Ref<HealthManager>(FindObjectOfType<HealthManager>(true));
  if (!levelProgress) levelProgress = Ref<LevelProgress>(FindObjectOfType<LevelProgress>(true));
  if (!startPoint) startPoint = Ref<StartPoint>(FindObjectOfType<StartPoint>(true));
  if (!player)
    if (GameObject* hero = GameObject::FindWithTag("Player")) player = Ref<GameObject>(hero);
  if (respawnPoints.empty())
    for (RespawnPoint* p : FindObjectsOfType<RespawnPoint>(true)) respawnPoints.emplace_back(&p->gameObject());
}

void LoseManager::Start() {
  findLevelParts();
  if (diamondCosts.empty())
    logError("LoseManager on '", gameObject().name(),
             "': diamondCosts is empty; the respawn panel offers only the video and giving up");
}

void LoseManager::OnEnable() {
  // The hook holds a Ref and checks it on each call, instead of capturing the bare pointer,
  // because it can outlive this manager.
  const Ref<LoseManager> self(this);
  PlaySeams::gameLosed = [self](bool k) {
    if (LoseManager* m = self.get()) m->GameLosed(k);
  };
  // The manager enabled last receives the reports; an earlier one loses the hook without being
  // told.
  hooked = this;
}

void LoseManager::OnDisable() {
  // If a newer manager has taken the hook, disabling this one must leave it alone, or deaths would
  // reach nobody.
  if (hooked != this) return;
  PlaySeams::gameLosed = nullptr;
  hooked = nullptr;
}

void LoseManager::GameLosed(bool killedThroughKillZoneNow) {
  // Without this test a second report, such as the clock reaching 0 just after a fatal hit, would
  // count another death and start a second panel coroutine.
  if (gameLosed) return;
  // The hero vanishes a moment after reaching the end; a death in that moment is no loss of a won level.
  if (FlowSeams::LevelEndReached()) {
    logInfo("a death report after the level end was reached is ignored");
    return;
  }
  findLevelParts();  // a death can come before this manager's first frame
  killedThroughKillZone = killedThroughKillZoneNow;
  // Fixed before the panel opens, so the price shown, the price checked and the price taken in
  // PlayOn are the same number.
  diamondCostsRespawn = GetDiamondCostsIndex();
  gameLosed = true;
  if (GameObject* hero = player.get()) {
    // The effect is moved to the hero before it is activated below, so that it appears where the
    // hero died and not where it was last used.
    if (GameObject* effect = desappearEffect.get()) effect->transform().setPosition(hero->transform().position());
    hero->SetActive(false);
  }
  show(desappearEffect, true);
  ShowRespawnPanel();
  BeginnerModeManager::Instance().IncrementDiedCounter();
}

void LoseManager::ShowRespawnPanel() {
  MusicManager::Instance().PauseMusic();
  if (showRespawnSound) SoundManager::Instance().PlaySound(showRespawnSound, transform(), AudioChannel::Effect, 0, false, 20);
  if (LevelManager* m = levelManager.get()) m->StopGameTask();
  // The panel's contents are chosen in the coroutine, after its delay, so the video offer is
  // judged when the panel opens and not at the moment of death.
  StartCoroutine("ShowRespawnPanelEnumarator", ShowRespawnPanelEnumarator());
}

void LoseManager::showPriceOn(Text* label) {
  // A null label is allowed, since callers pass on whatever their Ref holds. Without a price list
  // the label is emptied, so no leftover price from the scene stays visible.
  if (!label) return;
  label->text = diamondCosts.empty() ? std::string() : priceText(diamondCostsRespawn);
}

Routine LoseManager::ShowRespawnPanelEnumarator() {
  co_await WaitForSeconds(0.7);  // the world runs on while the disappear animation plays
  Text* priceLabel = nullptr;
  // One video respawn per attempt: once advertisementIndex is above 0 the test stops there, Offer
  // is not asked, and the row without the video is shown.
  if (advertisementIndex != 0 || !RewardedVideo::Offer(kRespawnPlace)) {
    show(respawnWithoutAdButtons, true);
    show(respawnWithAdButtons, false);
    priceLabel = diamondsCostText.get();
  } else {
    show(respawnWithoutAdButtons, false);
    show(respawnWithAdButtons, true);
    priceLabel = diamondsCostTextAdvertising.get();
  }
  showPriceOn(priceLabel);
  // Both diamond buttons are set whichever row is visible, because PlayOnAdvertising may switch to
  // the other row while the panel is open.
  const bool canPay = !diamondCosts.empty();
  if (Button* b = diamondsButton.get()) b->interactable = canPay;
  if (Button* b = diamondsButtonAdvertising.get()) b->interactable = canPay;
  show(respawnPanel, true);
  // The hero is hidden but has not been moved yet, so the bar shows how far it had come when it
  // died.
  if (LevelProgress* p = levelProgress.get()) p->UpdateRespawnSlider();
  // Time stops last, once the panel is complete. Playing on sets the scale back to 1, and so does
  // ShowLevelEndPanel after giving up.
  Time::setTimeScale(0);
}

// Missing parts are reported as 0, so an event can be sent from an incomplete scene. The progress
// is a percentage without clamping: a hero that started 100 units from the end and died 110 units
// away gives (1 - 1.1) × 100 = -10.
nlohmann::json LoseManager::attemptData() const {
  const TimeManager* clock = levelManager ? levelManager->timeManager.get() : nullptr;
  const HealthManager* h = healthManager.get();
  const LevelProgress* p = levelProgress.get();
  Vec3 at{};
  if (const GameObject* hero = player.get()) at = hero->transform().position();
  return {
      {"seconds_played", clock ? clock->ellapsedTime : 0},
      {"health", h ? h->GetCurrentHealth() : 0.0f},
      {"level_progress", p ? p->CalculateProgress() * 100 : 0.0f},
      {"player_position", {at.x, at.y, at.z}},
  };
}

// Must be called before respawnCommon, which resets the health and may move the hero; otherwise
// the event would describe the revived hero instead of the death.
void LoseManager::sendRespawnEvent(const char* paymentType, int32_t costs) {
  nlohmann::json data = attemptData();
  data["level_nr"] = levelInformation ? levelInformation->GetLevelNr() : 0;
  data["payment_type"] = paymentType;
  data["payment_costs"] = costs;
  Analytics::customEvent("LevelRespawn", data);
}

void LoseManager::PlayOn() {
  if (diamondCosts.empty()) return;  // the button is disabled then
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  // Having exactly the price is enough. With less, the respawn panel stays open and gameLosed
  // stays set, so the player can still choose another way.
  if (prefs.GetDiamonds() < diamondCostsRespawn) {
    show(notEnoughDiamondsPanel, true);
    return;
  }
  sendRespawnEvent("diamonds", diamondCostsRespawn);
  prefs.SetDiamonds(prefs.GetDiamonds() - diamondCostsRespawn);
  respawnCommon();
  FlowSeams::UpdateDiamondsAtStart();
  // Comes after the payment and affects only the next death. With prices 5, 10 and 20 the paid
  // respawns cost 5, 10, 20 and then 20 again.
  IncrementDiamondCostsIndex();
}

void LoseManager::PlayOnAdvertising() {
  const Ref<LoseManager> self(this);
  RewardedVideo::Handlers handlers;
  // If no video can be had after all, the panel falls back to the row without it. That row's label
  // was not filled when the panel opened, so the price is written here.
  handlers.onUnavailable = [self] {
    LoseManager* m = self.get();
    if (!m) return;
    show(m->respawnWithoutAdButtons, true);
    show(m->respawnWithAdButtons, false);
    m->showPriceOn(m->diamondsCostText.get());
  };
  handlers.onAnswer = [self](bool completed) {
    if (LoseManager* m = self.get()) m->OnCompleteVideo(completed, "");
  };
  RewardedVideo::Press(*this, kRespawnPlace, std::move(handlers));
}

void LoseManager::OnCompleteVideo(bool completed, const std::string&) {
  // An unfinished video changes nothing in the attempt: the panel stays up and the video is not
  // used up.
  if (!completed) {
    RewardedVideo::SendAdSkip(kRespawnPlace);
    return;
  }
  sendRespawnEvent("advertising", 1);
  // Only the video count moves here. diamondIndex stays, so a video respawn does not make the next
  // paid one dearer.
  ++advertisementIndex;
  respawnCommon();
  FlowSeams::UpdateDiamondsAtStart();
  RewardedVideo::SendAdComplete(kRespawnPlace);
}

// The part shared by paid and video respawns. It reverses what GameLosed and the panel did: the
// flag, the panel, the time scale, the effect, the music, the hero and the game task.
void LoseManager::respawnCommon() {
  gameLosed = false;
  if (HealthManager* h = healthManager.get()) h->Respawn();
  show(respawnPanel, false);
  Time::setTimeScale(1);
  show(desappearEffect, false);
  MusicManager::Instance().ResumeMusic();
  GameObject* hero = player.get();
  // Only a hero lost in a kill zone is moved; otherwise it revives where it died. The move comes
  // before the activation below, so the hero does not reappear for a moment at the place of its
  // fall.
  if (hero && killedThroughKillZone)
    if (Transform* at = GetClosestSpawnPoint()) hero->transform().setPosition(at->position());
  if (hero) hero->SetActive(true);
  if (LevelManager* m = levelManager.get()) {
    m->SetTimeToMin60AfterRespawn();
    // Counterpart of the StopGameTask call in ShowRespawnPanel.
    m->StartGame();
  }
}

// For a hero at (50, -10) and points at (48, 0), (50.5, 0) and (53, 0), the last is more than one
// unit ahead and drops out. The squared distances of the others are 104 and 100.25, so the point
// at 50.5 is taken.
Transform* LoseManager::GetClosestSpawnPoint() {
  const GameObject* hero = player.get();
  Transform* best = nullptr;
  if (hero) {
    const Vec3 at = hero->transform().position();
    float bestDistance = 0;
    for (const Ref<GameObject>& p : respawnPoints) {
      GameObject* point = p.get();
      if (!point) continue;
      const Vec3 pos = point->transform().position();
      if (pos.x > at.x + 1.0f) continue;
      const float dx = pos.x - at.x, dy = pos.y - at.y, dz = pos.z - at.z;
      const float d = dx * dx + dy * dy + dz * dz;
      // Squared distances order the points just as real ones would, without a square root. On a
      // tie the earlier point in the list stays.
      if (!best || d < bestDistance) {
        best = &point->transform();
        bestDistance = d;
      }
    }
  }
  if (best) return best;
  if (StartPoint* s = startPoint.get()) return &s->transform();
  logWarning("LoseManager: no respawn point and no start marker; the hero comes back where it fell");
  return nullptr;
}

int32_t LoseManager::GetDiamondCostsIndex() const {
  if (diamondCosts.empty()) return 0;
  // The clamp keeps an index outside the list usable: with three prices, index 5 reads the third.
  // The empty list has to be handled before it, as the upper bound would then be -1, below the
  // lower one.
  return diamondCosts[static_cast<size_t>(std::clamp<int32_t>(diamondIndex, 0, static_cast<int32_t>(diamondCosts.size()) - 1))];
}

void LoseManager::IncrementDiamondCostsIndex() {
  // Stops at the last price, and does nothing when the list is empty.
  if (diamondIndex + 1 < static_cast<int32_t>(diamondCosts.size())) ++diamondIndex;
}

void LoseManager::SwitchFromRespawnToLosePanel() {
  show(respawnPanel, false);
  ShowLosePanel();
}

void LoseManager::ShowLosePanel() {
  // Sent first, while the hero's position and the other values still describe the lost attempt.
  Analytics::levelFail(levelInformation ? levelInformation->GetLevelNr() : 0, attemptData());
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  const int hearts = prefs.GetHearts();
  // No heart is taken here; the stored count is treated as already reduced. With 2 stored, the
  // labels read 3 before and 2 after.
  if (Text* t = amountOfHeartsTextPrevious.get()) t->text = std::to_string(hearts + 1);
  if (Text* t = amountOfHeartsTextNew.get()) t->text = std::to_string(hearts);
  if (Text* t = coinsCollectedInTheGameText.get()) t->text = std::to_string(FlowSeams::CoinsCollectedInGame());
  FlowSeams::SaveCollectedCoins();
  FlowSeams::SaveCollectedDiamonds();
  prefs.SetDeathsTotal(prefs.GetDeathsTotal() + 1);
  if (gameOverSound) SoundManager::Instance().PlaySound(gameOverSound, transform(), AudioChannel::Effect, 0, false, 20);
  MusicManager::Instance().PauseMusic();
  if (LevelManager* m = levelManager.get()) m->StopGameTask();
  AdManager& ads = AdManager::Instance();
  // Counted before ShouldShowAd is asked, so that this loss is already included in the decision.
  AdManager::IncrementWinOrLoseCountForAds();
  if (ads.ShouldShowAd()) Advertising::platform().showInterstitial();
  StartCoroutine("ShowLevelEndPanel", ShowLevelEndPanel());
}

Routine LoseManager::ShowLevelEndPanel() {
  show(losePanel, true);
  // The respawn panel left time frozen. It has to run again here, or the slide and the wait below
  // would not move on.
  Time::setTimeScale(1);
  FlowSeams::UpdateHearts();
  show(decrement, true);
  show(amountOfHeartsNew, true);
  if (RectTransform* r = decrementRectTransform.get()) {
    const Ref<LoseManager> self(this);
    // The fades start only when the slide is done: 1.3 s of sliding plus 2.3 s for the longest
    // fade make the 3.6 s waited below. Changing one of these durations means changing the wait as
    // well.
    DOLocalMoveX(r->transform(), endForDecrement, 1.3f).OnComplete([self] {
      LoseManager* m = self.get();
      if (!m) return;
      if (Text* t = m->amountOfHeartsTextPrevious.get()) DOFade(*t, 0, 1.3f);
      if (Text* t = m->decrementText.get()) DOFade(*t, 0, 1.3f);
      if (Text* t = m->amountOfHeartsTextNew.get()) DOFade(*t, 1, 2.3f);
    });
  }
  co_await WaitForSeconds(3.6);  // the slide and the longest fade end together
  Time::setTimeScale(0);
}

void LoseManager::RestartButtonClicked() {
  // Restarting needs at least one heart but does not take one here.
  if (PlayerPrefsHandler::Instance().GetHearts() <= 0) {
    if (Text* t = notEnoughText.get()) t->text = kNotEnoughHearts;
    show(notEnoughPanel, true);
  } else {
    if (LevelManager* m = levelManager.get()) m->RestartGame();
    // One tap, one reload.
    if (Button* b = restartButton.get()) b->interactable = false;
  }
  SoundManager::Instance().PlayButtonSound();
}

void LoseManager::OnVideoAd() {
  const Ref<LoseManager> self(this);
  RewardedVideo::Handlers handlers;
  handlers.onUnavailable = [self] {
    // Here an unavailable video only disables its button; the panel stays open.
    if (LoseManager* m = self.get())
      if (Button* b = m->notEnoughHeartsAdButton.get()) b->interactable = false;
  };
  handlers.onAnswer = [self](bool completed) {
    if (LoseManager* m = self.get()) m->OnCompleteVideoRestart(completed, "");
  };
  RewardedVideo::Press(*this, kHeartPlace, std::move(handlers));
}

void LoseManager::OnCompleteVideoRestart(bool completed, const std::string&) {
  if (!completed) {
    RewardedVideo::SendAdSkip(kHeartPlace);
    return;
  }
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  // From 0 hearts this gives 1, which is enough for RestartButtonClicked to pass. The display and
  // the lose panel's new count are then refreshed; the previous count keeps its text.
  prefs.SetHearts(prefs.GetHearts() + 1);
  show(notEnoughPanel, false);
  FlowSeams::UpdateHearts();
  UpdateNewAmountOfHearts();
  RewardedVideo::SendAdComplete(kHeartPlace);
}

void LoseManager::CloseNotEnoughDiamondsPanel() { show(notEnoughDiamondsPanel, false); }

void LoseManager::UpdateNewAmountOfHearts() {
  if (Text* t = amountOfHeartsTextNew.get()) t->text = std::to_string(PlayerPrefsHandler::Instance().GetHearts());
}

std::string LoseManager::panelShown() const {
  // The lose panel is tested first, so it is the one reported if both are active.
  if (shown(losePanel)) return "lose";
  if (shown(respawnPanel)) return "respawn";
  return "none";
}

bool LoseManager::videoRowShown() const { return shown(respawnPanel) && shown(respawnWithAdButtons); }

// The price belongs to the latest death while diamond_index already points to the next one, so
// after a paid respawn the two need not match.
nlohmann::json LoseManager::report() const {
  return {{"game_losed", gameLosed},
          {"panel", panelShown()},
          {"price", diamondCostsRespawn},
          {"diamond_index", diamondIndex},
          {"advertisement_index", advertisementIndex},
          {"video_row", videoRowShown()}};
}

LEAP_REGISTER(LoseManager) {
  r.field("levelManager", &LoseManager::levelManager);
  r.field("levelInformation", &LoseManager::levelInformation);
  r.field("losePanel", &LoseManager::losePanel);
  r.field("respawnPanel", &LoseManager::respawnPanel);
  r.field("diamondsCostText", &LoseManager::diamondsCostText);
  r.field("diamondsCostTextAdvertising", &LoseManager::diamondsCostTextAdvertising);
  r.field("respawnWithAdButtons", &LoseManager::respawnWithAdButtons);
  r.field("respawnWithoutAdButtons", &LoseManager::respawnWithoutAdButtons);
  r.field("desappearEffect", &LoseManager::desappearEffect);
  r.field("player", &LoseManager::player);
  r.field("notEnoughDiamondsPanel", &LoseManager::notEnoughDiamondsPanel);
  r.field("gameOverSound", &LoseManager::gameOverSound);
  r.field("showRespawnSound", &LoseManager::showRespawnSound);
  r.field("amountOfHeartsTextPrevious", &LoseManager::amountOfHeartsTextPrevious);
  r.field("amountOfHeartsTextNew", &LoseManager::amountOfHeartsTextNew);
  r.field("amountOfHeartsNew", &LoseManager::amountOfHeartsNew);
  r.field("decrementText", &LoseManager::decrementText);
  r.field("decrementRectTransform", &LoseManager::decrementRectTransform);
  r.field("decrement", &LoseManager::decrement);
  r.field("endForDecrement", &LoseManager::endForDecrement);
  r.field("coinsCollectedInTheGameText", &LoseManager::coinsCollectedInTheGameText);
  r.field("healthManager", &LoseManager::healthManager);
  r.field("levelProgress", &LoseManager::levelProgress);
  r.field("diamondCosts", &LoseManager::diamondCosts);
  r.field("respawnPoints", &LoseManager::respawnPoints);
  r.field("notEnoughPanel", &LoseManager::notEnoughPanel);
  r.field("notEnoughText", &LoseManager::notEnoughText);
  r.field("notEnoughHeartsAdButton", &LoseManager::notEnoughHeartsAdButton);
  r.field("restartButton", &LoseManager::restartButton);
  r.field("startPoint", &LoseManager::startPoint);
  r.field("diamondsButton", &LoseManager::diamondsButton);
  r.field("diamondsButtonAdvertising", &LoseManager::diamondsButtonAdvertising);
  r.field("gameLosed", &LoseManager::gameLosed);
  r.field("advertisementIndex", &LoseManager::advertisementIndex);
  r.field("diamondIndex", &LoseManager::diamondIndex);
  r.field("diamondCostsRespawn", &LoseManager::diamondCostsRespawn);
  r.field("killedThroughKillZone", &LoseManager::killedThroughKillZone);
  r.method("GameLosed", &LoseManager::GameLosed);
  r.method("PlayOn", &LoseManager::PlayOn);
  r.method("PlayOnAdvertising", &LoseManager::PlayOnAdvertising);
  r.method("SwitchFromRespawnToLosePanel", &LoseManager::SwitchFromRespawnToLosePanel);
  r.method("CloseNotEnoughDiamondsPanel", &LoseManager::CloseNotEnoughDiamondsPanel);
  r.method("RestartButtonClicked", &LoseManager::RestartButtonClicked);
  r.method("OnVideoAd", &LoseManager::OnVideoAd);
  r.method("ShowRespawnPanelEnumarator", &LoseManager::ShowRespawnPanelEnumarator);
  r.method("ShowLevelEndPanel", &LoseManager::ShowLevelEndPanel);
  r.method("UpdateNewAmountOfHearts", &LoseManager::UpdateNewAmountOfHearts);
}

}  // namespace leap
