/*
 * Puts a mission's state on screen by switching objects and images on or off and writing labels.
 * The methods are handed a challenge, a progress value or a chain and keep no copy of it; what
 * shows is held in the scene objects themselves, and shownName, lit and litCount read it back from
 * there. References may be empty, in which case that part is skipped and the rest still shows. The
 * Awake methods fill in missing references from the component's own object or its children, and
 * the registrations at the end tie the fields to their names in the content.
 */
#include "game/meta/MissionWidgets.hpp"

#include <stdexcept>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Registry.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"

namespace leap {

namespace {
void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
}  // namespace

// --- buttons ---

void MissionButtonHandler::showOnly(const Ref<GameObject>& group) {
  // Compared by address, so callers must pass one of the four members and not a copy. The chosen
  // group is left out of the hiding, so one that already shows is not switched off and on again.
  for (const Ref<GameObject>* g : {&normalButton, &claimePossibleButton, &allClaimedButton, &x2ClaimPossibleButton})
    if (g != &group) show(*g, false);
  show(group, true);
}

// Asks the objects instead of a remembered state. Should several groups be active, the first in
// this order names the result. The missions report compares these strings to decide whether a row
// is claimable, so a change here must be made there too.
const char* MissionButtonHandler::shownName() const {
  auto up = [](const Ref<GameObject>& g) { return g && g->activeSelf(); };
  if (up(normalButton)) return "not_yet";
  if (up(claimePossibleButton)) return "claim";
  if (up(x2ClaimPossibleButton)) return "claim_x2";
  if (up(allClaimedButton)) return "all_claimed";
  return "";
}

// --- progress ---

void MissionProgressHandler::Awake() {
  // A slider set in the content wins. It has to be found before SetProgress, which would otherwise
  // have nothing to set to 0.
  if (!slider) slider = Ref<Slider>(GetComponent<Slider>());
  SetProgress(0);
}

void MissionProgressHandler::useFill(const Ref<GameObject>& shown, const Ref<GameObject>& hidden) {
  show(hidden, false);
  show(shown, true);
  // The slider's fill has to follow the image that shows, or the value would go on driving the
  // hidden one. If the shown image is missing, the old fill stays.
  if (Slider* s = slider.get())
    if (GameObject* f = shown.get()) s->fillRect = Ref<RectTransform>(f->GetComponent<RectTransform>());
}

// Also returns the bar to its normal fill, so a row that showed the full one needs no separate
// reset.
void MissionProgressHandler::SetProgress(float progress) {
  useFill(normalFillImage, maxChallengeReachedFillImage);
  if (Slider* s = slider.get()) s->setValueWithoutNotify(progress);
}

void MissionProgressHandler::SetMaxChallengeReached() { useFill(maxChallengeReachedFillImage, normalFillImage); }

float MissionProgressHandler::value() const {
  const Slider* s = slider.get();
  return s ? s->value() : 0;
}

// --- reward icons ---

void MissionRewardIcon::Awake() {
  // Without a label from here or from the content, SetAmountText does nothing.
  if (!text) text = Ref<Text>(gameObject().GetComponentInChildren<Text>(true));
}

void MissionRewardIcon::SetAmountText(int amount) {
  if (Text* t = text.get()) t->text = std::to_string(amount);
}

void MissionRewardIconHandler::ActivateIcon(const Challenge& challenge) {
  // Everything is hidden before the lookup, so a reward type without an icon leaves the row with
  // no icon and not with the previous challenge's.
  for (const Ref<MissionRewardIcon>& icon : missionRewardIcons)
    if (icon) icon->gameObject().SetActive(false);
  MissionRewardIcon* icon = GetMissionRewardIconByRewardType(challenge.reward.rewardType);
  if (!icon) {
    logError("MissionRewardIconHandler on '", gameObject().name(), "': no icon for the reward type ",
             rewardTypeName(challenge.reward.rewardType));
    return;
  }
  icon->gameObject().SetActive(true);
  icon->SetAmountText(challenge.reward.amount);
}

MissionRewardIcon* MissionRewardIconHandler::GetMissionRewardIconByRewardType(RewardType type) {
  // The first icon of a type wins; a second one for the same type would stay hidden.
  for (const Ref<MissionRewardIcon>& icon : missionRewardIcons)
    if (icon && icon->rewardType == type) return icon.get();
  return nullptr;
}

// --- stars ---

void MissionStar::Awake() {
  if (!background) background = Ref<Image>(GetComponent<Image>());
  // Both images start off, so a star that no challenge uses stays invisible. Init then shows the
  // empty star, and SetActive adds the lit one on top.
  if (Image* b = background.get()) b->setEnabled(false);
  if (Image* s = star.get()) s->setEnabled(false);
}

void MissionStar::Init() {
  if (Image* b = background.get()) b->setEnabled(true);
  if (Image* s = star.get()) s->setEnabled(false);
}

void MissionStar::SetActive() {
  if (Image* s = star.get()) s->setEnabled(true);
}

bool MissionStar::lit() const {
  const Image* s = star.get();
  return s && s->enabled();
}

bool MissionStar::shownAtAll() const {
  const Image* b = background.get();
  return b && b->enabled();
}

void MissionStarHandler::InitStars(const std::vector<Challenge>& challenges) {
  const size_t n = challenges.size();
  if (n < 1 || n > 10) throw std::invalid_argument("amount < 1 and > 10 is not allowed");
  // Too few stars is logged but not fatal: the loops below stop at the shorter of the two lists.
  if (missionStars.size() < n)
    logError("MissionStarHandler on '", gameObject().name(), "': ", missionStars.size(), " stars for ", n,
             " challenges");
  // Empties the stars of the chain first, so one lit by an earlier call does not stay lit. Stars
  // beyond the chain are not touched.
  for (size_t i = 0; i < n && i < missionStars.size(); ++i)
    if (MissionStar* s = missionStars[i].get()) s->Init();
  for (size_t i = 0; i < n && i < missionStars.size(); ++i) {
    // Stops at the first unclaimed challenge: claimed, claimed, open, claimed lights two stars,
    // not three.
    if (!challenges[i].IsClaimed()) break;
    if (MissionStar* s = missionStars[i].get()) s->SetActive();
  }
}

int MissionStarHandler::litCount() const {
  int n = 0;
  for (const Ref<MissionStar>& s : missionStars)
    if (s && s->lit()) ++n;
  return n;
}

// --- text ---

void MissionText::Awake() {
  if (!text) text = Ref<Text>(GetComponent<Text>());
}

void MissionText::SetChallengeText(const Challenge& challenge) {
  Text* t = text.get();
  if (!t) return;
  // The claimed flag is read from the challenge passed in, so it must be up to date before this
  // call.
  t->color = challenge.IsClaimed() ? challengeNotActiveTextColor : challengeActiveTextColor;
  t->text = challenge.challengeText;
}

// --- registration ---

LEAP_REGISTER(MissionButtonHandler) {
  using B = MissionButtonHandler;
  // These strings are the keys that the content uses, "claimePossibleButton" included; respelling
  // one here means changing the content with it.
  r.field("normalButton", &B::normalButton);
  r.field("claimePossibleButton", &B::claimePossibleButton);
  r.field("allClaimedButton", &B::allClaimedButton);
  r.field("x2ClaimPossibleButton", &B::x2ClaimPossibleButton);
}

LEAP_REGISTER(MissionProgressHandler) {
  using P = MissionProgressHandler;
  r.field("normalFillImage", &P::normalFillImage);
  r.field("maxChallengeReachedFillImage", &P::maxChallengeReachedFillImage);
  r.field("slider", &P::slider);
}

LEAP_REGISTER(MissionRewardIcon) {
  r.field("rewardType", &MissionRewardIcon::rewardType);
  r.field("text", &MissionRewardIcon::text);
}

LEAP_REGISTER(MissionRewardIconHandler) {
  r.field("missionRewardIcons", &MissionRewardIconHandler::missionRewardIcons);
}

LEAP_REGISTER(MissionStar) {
  r.field("background", &MissionStar::background);
  r.field("star", &MissionStar::star);
}

LEAP_REGISTER(MissionStarHandler) { r.field("missionStars", &MissionStarHandler::missionStars); }

LEAP_REGISTER(MissionText) {
  r.field("text", &MissionText::text);
  r.field("challengeActiveTextColor", &MissionText::challengeActiveTextColor);
  r.field("challengeNotActiveTextColor", &MissionText::challengeNotActiveTextColor);
}

}  // namespace leap
