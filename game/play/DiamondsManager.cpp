/*
 * Keeps the diamonds of one attempt apart from the saved balance and shows their sum on the HUD.
 * Start reads the balance, DiamondCollected raises the attempt's count, and SaveCollectedDiamonds
 * moves that count into the store a single time, which saved_ remembers. While enabled, the
 * manager puts its save and refresh calls into the static FlowSeams slots, and hooked records
 * which instance filled them last.
 */
#include "game/play/DiamondsManager.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/tween/Tween.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/play/FlowSeams.hpp"

namespace leap {
namespace {

const DiamondsManager* hooked = nullptr;  // whose hooks the seams hold

// Shrinks both back after the wait; a rectangle removed meanwhile is skipped.
Routine ScaleBack(float wait, Ref<RectTransform> label, Ref<RectTransform> icon) {
  co_await WaitForSeconds(wait);
  if (RectTransform* r = label.get()) DOScale(r->transform(), Vec3{1, 1, 1}, 1);
  if (RectTransform* r = icon.get()) DOScale(r->transform(), Vec3{1, 1, 1}, 1);
}

}  // namespace

void PunchCounter(Component& owner, RectTransform* label, RectTransform* icon, Vec3 labelEndScale, Vec3 iconEndScale,
                  float scaleTime) {
  if (label) DOScale(label->transform(), labelEndScale, scaleTime);
  if (icon) DOScale(icon->transform(), iconEndScale, scaleTime);
  // The wait equals the growth time, so the shrink starts as the growth ends: with 0.25 the label
  // is at full size after 0.25 s and back at 1 after 1.25 s.
  owner.StartCoroutine("ScaleBack", ScaleBack(scaleTime, Ref<RectTransform>(label), Ref<RectTransform>(icon)));
}

void DiamondsManager::OnEnable() {
  const Ref<DiamondsManager> self(this);
  // The hooks capture a Ref instead of this, so a call after the manager is gone finds null and
  // does nothing.
  FlowSeams::saveCollectedDiamonds = [self] {
    if (DiamondsManager* m = self.get()) m->SaveCollectedDiamonds();
  };
  FlowSeams::updateDiamondsAtStart = [self] {
    if (DiamondsManager* m = self.get()) m->UpdateDiamondsAtStart();
  };
  hooked = this;
}

void DiamondsManager::OnDisable() {
  // If another manager was enabled after this one, the slots are its own by now, and clearing them
  // here would cut off its saves.
  if (hooked != this) return;
  FlowSeams::saveCollectedDiamonds = nullptr;
  FlowSeams::updateDiamondsAtStart = nullptr;
  hooked = nullptr;
}

void DiamondsManager::Start() { UpdateDiamondsAtStart(); }

void DiamondsManager::show(int32_t value) {
  if (Text* t = currentDiamondsLabel.get()) t->text = std::to_string(value);
}

// Example: 40 saved and 3 won show 43. After saving, the store holds 43, so 43 - 3 = 40 is taken
// as the start and the HUD stays at 43 instead of jumping to 46.
void DiamondsManager::UpdateDiamondsAtStart() {
  // Once the attempt's diamonds are saved the balance holds them already.
  diamondsAtStart = PlayerPrefsHandler::Instance().GetDiamonds() - (saved_ ? diamondsCollectedInGame : 0);
  show(diamondsAtStart + diamondsCollectedInGame);
}

void DiamondsManager::DiamondCollected() {
  ++diamondsCollectedInGame;
  show(GetDiamonds());
  PunchCounter(*this, currentDiamondsText.get(), diamondsImage.get(), currentDiamondsTextEndScale,
               diamondsImageEndScale, scaleTime);
}

// Leaves the attempt's count and the HUD alone; UpdateDiamondsAtStart has to run before the new
// balance shows.
void DiamondsManager::AddAndSaveDiamonds(int diamonds) {
  PlayerPrefsHandler& store = PlayerPrefsHandler::Instance();
  store.SetDiamonds(store.GetDiamonds() + diamonds);
}

void DiamondsManager::SaveCollectedDiamonds() {
  if (saved_) {
    logWarning("DiamondsManager on '", gameObject().name(), "': the attempt's ", diamondsCollectedInGame,
               " diamonds were already saved; not added again");
    return;
  }
  saved_ = true;
  AddAndSaveDiamonds(diamondsCollectedInGame);
}

LEAP_REGISTER(DiamondsManager) {
  r.field("currentDiamondsText", &DiamondsManager::currentDiamondsText);
  r.field("diamondsImage", &DiamondsManager::diamondsImage);
  r.field("currentDiamondsLabel", &DiamondsManager::currentDiamondsLabel);
  r.field("scaleTime", &DiamondsManager::scaleTime);
  r.field("currentDiamondsTextEndScale", &DiamondsManager::currentDiamondsTextEndScale);
  r.field("diamondsImageEndScale", &DiamondsManager::diamondsImageEndScale);
  r.field("diamondsCollectedInGame", &DiamondsManager::diamondsCollectedInGame);
  r.field("diamondsAtStart", &DiamondsManager::diamondsAtStart);
  r.method("UpdateDiamondsAtStart", &DiamondsManager::UpdateDiamondsAtStart);
  r.method("DiamondCollected", &DiamondsManager::DiamondCollected);
  r.method("AddAndSaveDiamonds", &DiamondsManager::AddAndSaveDiamonds);
  r.method("SaveCollectedDiamonds", &DiamondsManager::SaveCollectedDiamonds);
}

}  // namespace leap
